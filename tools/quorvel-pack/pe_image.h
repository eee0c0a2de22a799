// Builder: the PE headers of an executable held in memory, as far as the
// builder reads and edits them: its sections, their alignments and its data
// directories. Every offset is checked against the image before it is used.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::pe {

struct PeSection {
  std::string name;  // up to 8 bytes, without the zero padding
  uint32_t virtualSize = 0, virtualAddress = 0, rawSize = 0, rawPointer = 0;
  size_t headerOffset = 0;  // file offset of its section header
};

struct PeLayout {
  size_t optionalHeader = 0;  // file offsets
  size_t directories = 0;     // the first data directory
  size_t sectionTable = 0;
  uint32_t directoryCount = 0;
  uint32_t sectionAlignment = 0, fileAlignment = 0, headersSize = 0;
  std::vector<PeSection> sections;
  uint64_t rawEnd = 0;  // where the last section's raw data ends
};

// False with a reason when the `size` bytes at `image` are no PE file whose
// headers and sections lie within them.
bool ReadPeLayout(const uint8_t* image, size_t size, PeLayout* layout, std::string* error);
inline bool ReadPeLayout(const std::vector<uint8_t>& image, PeLayout* layout, std::string* error) {
  return ReadPeLayout(image.data(), image.size(), layout, error);
}

// The RVA and size of data directory `index`; 0 and 0 when the image has none.
void ReadDataDirectory(const std::vector<uint8_t>& image, const PeLayout& layout, uint32_t index,
                       uint32_t* rva, uint32_t* size);
void WriteDataDirectory(std::vector<uint8_t>* image, const PeLayout& layout, uint32_t index,
                        uint32_t rva, uint32_t size);

// The file offset of the `size` bytes at `rva`; false when they do not all
// lie in one section's raw data.
bool FileOffsetOfRva(const PeLayout& layout, uint32_t rva, uint32_t size, size_t* offset);

}  // namespace quorvel::pe
