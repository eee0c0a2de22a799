// Builder: reading the PE headers that the resource writer edits. A stub or
// uninstaller that fails here would not load on Windows either; the build
// stops with the reason.
#include "pe_image.h"

#include "pe_resource_format.h"

namespace quorvel::pe {
namespace {

bool Fits(size_t imageSize, uint64_t offset, uint64_t size) {
  return offset <= imageSize && size <= imageSize - offset;
}

constexpr uint32_t kLargestFileAlignment = 0x10000;

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

bool ReadPeLayout(const uint8_t* image, size_t size, PeLayout* layout, std::string* error) {
  *layout = PeLayout();
  if (!Fits(size, 0, kDosHeaderSize) || image[0] != 'M' || image[1] != 'Z') {
    *error = "it is no Windows program (no MZ header)";
    return false;
  }
  const uint64_t peOffset = ReadLe32(&image[kDosNewHeaderOffset]);
  if (!Fits(size, peOffset, kPeSignatureSize + kCoffHeaderSize + 2) || image[peOffset] != 'P' ||
      image[peOffset + 1] != 'E' || image[peOffset + 2] != 0 || image[peOffset + 3] != 0) {
    *error = "it is no Windows program (no PE header)";
    return false;
  }
  const uint8_t* coff = &image[peOffset + kPeSignatureSize];
  const uint32_t sectionCount = ReadLe16(coff + kCoffSectionCountOffset);
  const uint32_t optionalSize = ReadLe16(coff + kCoffOptionalHeaderSizeOffset);
  layout->optionalHeader = size_t(peOffset + kPeSignatureSize + kCoffHeaderSize);
  const uint16_t magic = ReadLe16(&image[layout->optionalHeader]);
  const size_t countOffset = magic == kPe32Magic       ? kPe32DirectoryCountOffset
                             : magic == kPe32PlusMagic ? kPe32PlusDirectoryCountOffset
                                                       : 0;
  if (countOffset == 0 || optionalSize < countOffset + 4 ||
      !Fits(size, layout->optionalHeader, optionalSize)) {
    *error = "its PE optional header is damaged";
    return false;
  }
  const uint8_t* optional = &image[layout->optionalHeader];
  layout->directoryCount = ReadLe32(optional + countOffset);
  layout->directories = layout->optionalHeader + countOffset + 4;
  layout->sectionAlignment = ReadLe32(optional + kOptionalSectionAlignmentOffset);
  layout->fileAlignment = ReadLe32(optional + kOptionalFileAlignmentOffset);
  layout->headersSize = ReadLe32(optional + kOptionalHeadersSizeOffset);
  layout->sectionTable = layout->optionalHeader + optionalSize;
  // Windows loads no image whose file alignment exceeds 64 KB or its
  // section alignment.
  if (uint64_t(layout->directoryCount) * kDataDirectorySize > optionalSize - countOffset - 4 ||
      !IsPowerOfTwo(layout->sectionAlignment) || !IsPowerOfTwo(layout->fileAlignment) ||
      layout->fileAlignment > kLargestFileAlignment || layout->sectionAlignment < layout->fileAlignment ||
      !Fits(size, layout->sectionTable, uint64_t(sectionCount) * kSectionHeaderSize)) {
    *error = "its PE headers are damaged";
    return false;
  }
  // Windows maps the headers, section table included, from the first
  // SizeOfHeaders bytes; sections' data lies after them.
  if (layout->sectionTable + uint64_t(sectionCount) * kSectionHeaderSize > layout->headersSize ||
      !Fits(size, 0, layout->headersSize)) {
    *error = "its section table lies outside its headers";
    return false;
  }
  layout->rawEnd = layout->headersSize;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    PeSection section;
    section.headerOffset = layout->sectionTable + i * kSectionHeaderSize;
    const uint8_t* header = &image[section.headerOffset];
    for (size_t c = 0; c < kSectionNameSize && header[c] != 0; ++c) section.name += char(header[c]);
    section.virtualSize = ReadLe32(header + kSectionVirtualSizeOffset);
    section.virtualAddress = ReadLe32(header + kSectionVirtualAddressOffset);
    section.rawSize = ReadLe32(header + kSectionRawSizeOffset);
    section.rawPointer = ReadLe32(header + kSectionRawPointerOffset);
    if (section.rawSize != 0 && !Fits(size, section.rawPointer, section.rawSize)) {
      *error = "its section " + section.name + " lies beyond the end of the file";
      return false;
    }
    // In memory too the headers come first: Windows maps them at the
    // image's start and refuses a section laid over them.
    if ((section.rawSize != 0 && section.rawPointer < layout->headersSize) ||
        section.virtualAddress < layout->headersSize) {
      *error = "its section " + section.name + " overlaps its headers";
      return false;
    }
    if (section.rawSize != 0 && uint64_t(section.rawPointer) + section.rawSize > layout->rawEnd)
      layout->rawEnd = uint64_t(section.rawPointer) + section.rawSize;
    layout->sections.push_back(section);
  }
  return true;
}

void ReadDataDirectory(const std::vector<uint8_t>& image, const PeLayout& layout, uint32_t index,
                       uint32_t* rva, uint32_t* size) {
  *rva = *size = 0;
  if (index >= layout.directoryCount) return;
  const uint8_t* entry = &image[layout.directories + index * kDataDirectorySize];
  *rva = ReadLe32(entry);
  *size = ReadLe32(entry + 4);
}

void WriteDataDirectory(std::vector<uint8_t>* image, const PeLayout& layout, uint32_t index,
                        uint32_t rva, uint32_t size) {
  uint8_t* entry = &(*image)[layout.directories + index * kDataDirectorySize];
  WriteLe32(entry, rva);
  WriteLe32(entry + 4, size);
}

bool FileOffsetOfRva(const PeLayout& layout, uint32_t rva, uint32_t size, size_t* offset) {
  for (const PeSection& section : layout.sections) {
    if (rva < section.virtualAddress) continue;
    const uint64_t inside = uint64_t(rva) - section.virtualAddress;
    if (inside + size > section.rawSize) continue;
    *offset = size_t(section.rawPointer + inside);
    return true;
  }
  return false;
}

}  // namespace quorvel::pe
