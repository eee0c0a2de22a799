// Builder: placing a resource tree in a PE image. The image's own tree is
// read, merged with the new resources and laid out again whole. When the
// section that held the tree is the image's last, the new tree takes its
// place; otherwise it goes into a new section after the last one, and the
// old bytes stay where they were, unused. The checksum field becomes 0:
// Windows checks it only for drivers, and a signing tool writes its own.
#include "pe_resource_writer.h"

#include <algorithm>

#include "pe_image.h"
#include "pe_resource_format.h"

namespace quorvel::pe {
namespace {

// Addresses and file positions of a PE image are 32-bit.
constexpr uint64_t kLargestImage = 0xFFFFFFFFull;

uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

bool HasType(const std::vector<Resource>& resources, const ResourceKey& type) {
  return std::any_of(resources.begin(), resources.end(),
                     [&type](const Resource& r) { return r.type == type; });
}

// The section that holds the tree now, when it is a resource section that
// begins with the tree (so that it holds nothing else) and is the last by
// address and by file position; null otherwise.
const PeSection* ReplaceableSection(const std::vector<uint8_t>& image, const PeLayout& layout) {
  uint32_t rva = 0, size = 0;
  ReadDataDirectory(image, layout, kResourceDirectoryIndex, &rva, &size);
  if (rva == 0 || layout.sections.empty()) return nullptr;
  // Of sections at the same address (empty ones), the later in the table.
  const PeSection* lastSection = &layout.sections[0];
  for (const PeSection& section : layout.sections)
    if (section.virtualAddress >= lastSection->virtualAddress) lastSection = &section;
  const PeSection& last = *lastSection;
  const bool holdsTree = rva == last.virtualAddress && last.rawSize != 0 &&
                         last.name.compare(0, 5, ".rsrc") == 0;
  const bool lastInFile = last.rawSize != 0 && last.rawPointer + uint64_t(last.rawSize) == layout.rawEnd;
  return holdsTree && lastInFile ? &last : nullptr;
}

// Room for one more section header between the table and the first
// section's data, where nothing else lies.
bool HasRoomForSectionHeader(const std::vector<uint8_t>& image, const PeLayout& layout) {
  const uint64_t tableEnd = layout.sectionTable + layout.sections.size() * kSectionHeaderSize;
  uint64_t firstData = layout.headersSize;
  for (const PeSection& section : layout.sections)
    if (section.rawSize != 0) firstData = std::min<uint64_t>(firstData, section.rawPointer);
  if (tableEnd + kSectionHeaderSize > firstData) return false;
  return std::all_of(image.begin() + long(tableEnd),
                     image.begin() + long(tableEnd + kSectionHeaderSize),
                     [](uint8_t byte) { return byte == 0; });
}

std::string NewSectionName(const PeLayout& layout) {
  for (const PeSection& section : layout.sections)
    if (section.name == ".rsrc") return ".rsrc2";
  return ".rsrc";
}

}  // namespace

bool WriteResources(std::vector<uint8_t>* image, const std::vector<Resource>& added,
                    std::string* error) {
  PeLayout layout;
  if (!ReadPeLayout(*image, &layout, error)) return false;
  uint32_t certificates = 0, certificatesSize = 0;
  ReadDataDirectory(*image, layout, kCertificateDirectoryIndex, &certificates, &certificatesSize);
  if (certificatesSize != 0) {
    *error = "it is signed already; its signature would not survive new resources";
    return false;
  }
  if (layout.directoryCount <= kResourceDirectoryIndex) {
    *error = "its PE headers have no resource directory";
    return false;
  }
  if (image->size() != layout.rawEnd) {
    *error = "it carries data after its sections (symbols or an appended file)";
    return false;
  }
  std::vector<Resource> resources;
  if (!ReadResources(*image, layout, &resources, error)) return false;
  resources.erase(std::remove_if(resources.begin(), resources.end(),
                                 [&added](const Resource& r) { return HasType(added, r.type); }),
                  resources.end());
  resources.insert(resources.end(), added.begin(), added.end());

  const PeSection* replaced = ReplaceableSection(*image, layout);
  PeSection section;
  if (replaced != nullptr) {
    section = *replaced;
  } else {
    if (!HasRoomForSectionHeader(*image, layout)) {
      *error = "its headers have no room for one more section";
      return false;
    }
    uint64_t imageEnd = layout.headersSize;
    for (const PeSection& s : layout.sections)
      imageEnd = std::max<uint64_t>(imageEnd, uint64_t(s.virtualAddress) + std::max(s.virtualSize, s.rawSize));
    section.name = NewSectionName(layout);
    imageEnd = AlignUp(imageEnd, layout.sectionAlignment);
    if (imageEnd > kLargestImage) {
      *error = "its sections leave no room in the address space";
      return false;
    }
    section.virtualAddress = uint32_t(imageEnd);
    section.rawPointer = uint32_t(AlignUp(layout.rawEnd, layout.fileAlignment));
    section.headerOffset = layout.sectionTable + layout.sections.size() * kSectionHeaderSize;
  }
  const std::vector<uint8_t> tree = LayOutResourceTree(std::move(resources), section.virtualAddress);
  if (section.virtualAddress + AlignUp(tree.size(), layout.sectionAlignment) > kLargestImage ||
      section.rawPointer + AlignUp(tree.size(), layout.fileAlignment) > kLargestImage) {
    *error = "its resources would not fit into a 32-bit image";
    return false;
  }
  const uint32_t oldRawSize = section.rawSize;
  section.virtualSize = uint32_t(tree.size());
  section.rawSize = uint32_t(AlignUp(tree.size(), layout.fileAlignment));

  std::vector<uint8_t>& bytes = *image;
  bytes.resize(section.rawPointer, 0);
  bytes.insert(bytes.end(), tree.begin(), tree.end());
  bytes.resize(uint64_t(section.rawPointer) + section.rawSize, 0);
  uint8_t* header = &bytes[section.headerOffset];
  std::fill(header, header + kSectionHeaderSize, 0);
  std::copy(section.name.begin(), section.name.end(), header);
  WriteLe32(header + kSectionVirtualSizeOffset, section.virtualSize);
  WriteLe32(header + kSectionVirtualAddressOffset, section.virtualAddress);
  WriteLe32(header + kSectionRawSizeOffset, section.rawSize);
  WriteLe32(header + kSectionRawPointerOffset, section.rawPointer);
  WriteLe32(header + kSectionCharacteristicsOffset, kResourceSectionCharacteristics);
  if (replaced == nullptr) {
    uint8_t* count = &bytes[layout.optionalHeader - kCoffHeaderSize + kCoffSectionCountOffset];
    WriteLe16(count, uint16_t(ReadLe16(count) + 1));
  }
  uint8_t* optional = &bytes[layout.optionalHeader];
  WriteLe32(optional + kOptionalImageSizeOffset,
            uint32_t(AlignUp(uint64_t(section.virtualAddress) + section.virtualSize, layout.sectionAlignment)));
  WriteLe32(optional + kOptionalInitializedDataSizeOffset,
            ReadLe32(optional + kOptionalInitializedDataSizeOffset) - oldRawSize + section.rawSize);
  WriteLe32(optional + kOptionalCheckSumOffset, 0);
  WriteDataDirectory(&bytes, layout, kResourceDirectoryIndex, section.virtualAddress, section.virtualSize);
  return true;
}

}  // namespace quorvel::pe
