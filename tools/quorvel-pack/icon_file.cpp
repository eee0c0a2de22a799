// Builder: reading .ico files and making the icon resources from them. An
// icon file's entries and an icon group's differ only in their last field:
// the image's file offset there, its RT_ICON id here.
#include "icon_file.h"

#include <algorithm>

#include "pe_resource_format.h"

namespace quorvel::pe {
namespace {

bool IsImage(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= sizeof kPngSignature &&
      std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
    return true;
  return bytes.size() >= kBitmapInfoHeaderSize && ReadLe32(bytes.data()) == kBitmapInfoHeaderSize;
}

}  // namespace

bool ReadIconFile(const std::vector<uint8_t>& file, std::vector<IconImage>* images,
                  std::string* error) {
  images->clear();
  if (file.size() < kIconHeaderSize || ReadLe16(file.data()) != 0 ||
      ReadLe16(&file[kIconTypeOffset]) != kIconTypeIcon) {
    *error = "it is no icon file (no .ico header)";
    return false;
  }
  const size_t count = ReadLe16(&file[kIconCountOffset]);
  if (count == 0) {
    *error = "it holds no image";
    return false;
  }
  if (file.size() - kIconHeaderSize < count * kIconEntrySize) {
    *error = "its list of images is cut short";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = &file[kIconHeaderSize + i * kIconEntrySize];
    const uint64_t size = ReadLe32(entry + kIconEntryBytesOffset);
    const uint64_t offset = ReadLe32(entry + kIconEntryFileOffsetOffset);
    const std::string which = "image " + std::to_string(i + 1) + " of " + std::to_string(count);
    if (size == 0 || offset > file.size() || size > file.size() - offset) {
      *error = which + " lies outside the file";
      return false;
    }
    IconImage image;
    image.width = entry[kIconEntryWidthOffset];
    image.height = entry[kIconEntryHeightOffset];
    image.colorCount = entry[kIconEntryColorCountOffset];
    image.planes = ReadLe16(entry + kIconEntryPlanesOffset);
    image.bitCount = ReadLe16(entry + kIconEntryBitCountOffset);
    image.bytes.assign(file.begin() + long(offset), file.begin() + long(offset + size));
    if (!IsImage(image.bytes)) {
      *error = which + " is neither a PNG nor a bitmap";
      return false;
    }
    images->push_back(std::move(image));
  }
  return true;
}

std::vector<Resource> IconResources(const std::vector<IconImage>& images, uint16_t groupId,
                                    uint16_t language) {
  std::vector<Resource> resources;
  Resource group;
  group.type.id = kTypeGroupIcon;
  group.name.id = groupId;
  group.language = language;
  group.bytes.assign(kIconHeaderSize + images.size() * kGroupIconEntrySize, 0);
  WriteLe16(&group.bytes[kIconTypeOffset], kIconTypeIcon);
  WriteLe16(&group.bytes[kIconCountOffset], uint16_t(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    const uint16_t id = uint16_t(i + 1);
    uint8_t* entry = &group.bytes[kIconHeaderSize + i * kGroupIconEntrySize];
    entry[kIconEntryWidthOffset] = image.width;
    entry[kIconEntryHeightOffset] = image.height;
    entry[kIconEntryColorCountOffset] = image.colorCount;
    WriteLe16(entry + kIconEntryPlanesOffset, image.planes);
    WriteLe16(entry + kIconEntryBitCountOffset, image.bitCount);
    WriteLe32(entry + kIconEntryBytesOffset, uint32_t(image.bytes.size()));
    WriteLe16(entry + kGroupIconEntryIdOffset, id);
    Resource icon;
    icon.type.id = kTypeIcon;
    icon.name.id = id;
    icon.language = language;
    icon.bytes = image.bytes;
    resources.push_back(std::move(icon));
  }
  resources.push_back(std::move(group));
  return resources;
}

}  // namespace quorvel::pe
