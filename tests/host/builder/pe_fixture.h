// Builder tests: small Windows programs and icon files to build with, and a
// reader of what the builder wrote into a program: its resources, and the
// version resource walked block by block as Windows' VerQueryValue does.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pe_image.h"
#include "pe_resource_format.h"
#include "pe_resource_tree.h"

namespace quorvel::pack::testing {

inline void PutLe16(std::string* bytes, size_t at, uint16_t value) {
  pe::WriteLe16(reinterpret_cast<uint8_t*>(&(*bytes)[at]), value);
}
inline void PutLe32(std::string* bytes, size_t at, uint32_t value) {
  pe::WriteLe32(reinterpret_cast<uint8_t*>(&(*bytes)[at]), value);
}

constexpr size_t kTestProgramSize = 0x400;
constexpr uint32_t kTestSectionAlignment = 0x1000;
constexpr uint32_t kTestFileAlignment = 0x200;

// A PE32 program as the linker leaves it: headers in 0x200 bytes, then one
// code section of 0x200 bytes at 0x1000 that holds `marker`.
inline std::string TestProgram(const std::string& marker) {
  std::string bytes(kTestProgramSize, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  const size_t pe = 0x40;
  PutLe32(&bytes, pe::kDosNewHeaderOffset, pe);
  bytes.replace(pe, 4, std::string("PE\0\0", 4));
  const size_t coff = pe + pe::kPeSignatureSize;
  PutLe16(&bytes, coff, 0x14C);  // i386
  PutLe16(&bytes, coff + pe::kCoffSectionCountOffset, 1);
  PutLe16(&bytes, coff + pe::kCoffOptionalHeaderSizeOffset, 224);
  PutLe16(&bytes, coff + 18, 0x0102);  // executable, 32-bit
  const size_t optional = coff + pe::kCoffHeaderSize;
  PutLe16(&bytes, optional, pe::kPe32Magic);
  PutLe32(&bytes, optional + pe::kOptionalSectionAlignmentOffset, kTestSectionAlignment);
  PutLe32(&bytes, optional + pe::kOptionalFileAlignmentOffset, kTestFileAlignment);
  PutLe32(&bytes, optional + pe::kOptionalImageSizeOffset, 0x2000);
  PutLe32(&bytes, optional + pe::kOptionalHeadersSizeOffset, 0x200);
  PutLe32(&bytes, optional + pe::kOptionalCheckSumOffset, 0x1234);  // the writer clears it
  PutLe16(&bytes, optional + 68, 2);  // GUI subsystem
  PutLe32(&bytes, optional + pe::kPe32DirectoryCountOffset, 16);
  const size_t section = optional + 224;
  bytes.replace(section, 5, ".text");
  PutLe32(&bytes, section + pe::kSectionVirtualSizeOffset, 0x200);
  PutLe32(&bytes, section + pe::kSectionVirtualAddressOffset, 0x1000);
  PutLe32(&bytes, section + pe::kSectionRawSizeOffset, 0x200);
  PutLe32(&bytes, section + pe::kSectionRawPointerOffset, 0x200);
  PutLe32(&bytes, section + pe::kSectionCharacteristicsOffset, 0x60000020);
  bytes.replace(0x200, marker.size(), marker);
  return bytes;
}

// An icon file with one 32-bit DIB image per size, each filled with `fill`.
inline std::string TestIconFile(const std::vector<int>& sizes, char fill = 'i') {
  std::string header(pe::kIconHeaderSize + sizes.size() * pe::kIconEntrySize, '\0');
  PutLe16(&header, pe::kIconTypeOffset, pe::kIconTypeIcon);
  PutLe16(&header, pe::kIconCountOffset, uint16_t(sizes.size()));
  std::string images;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const int size = sizes[i];
    std::string image(pe::kBitmapInfoHeaderSize + size_t(size * size * 4 + size * 4), fill);
    PutLe32(&image, 0, pe::kBitmapInfoHeaderSize);
    const size_t entry = pe::kIconHeaderSize + i * pe::kIconEntrySize;
    header[entry + pe::kIconEntryWidthOffset] = char(size == 256 ? 0 : size);
    header[entry + pe::kIconEntryHeightOffset] = char(size == 256 ? 0 : size);
    header[entry + pe::kIconEntryColorCountOffset] = 0;
    PutLe16(&header, entry + pe::kIconEntryPlanesOffset, 1);
    PutLe16(&header, entry + pe::kIconEntryBitCountOffset, 32);
    PutLe32(&header, entry + pe::kIconEntryBytesOffset, uint32_t(image.size()));
    PutLe32(&header, entry + pe::kIconEntryFileOffsetOffset, uint32_t(header.size() + images.size()));
    images += image;
  }
  return header + images;
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The program's layout and resources; fails the test when either is unsound.
inline void ReadProgram(const std::vector<uint8_t>& image, pe::PeLayout* layout,
                        std::vector<pe::Resource>* resources) {
  std::string error;
  ASSERT_TRUE(pe::ReadPeLayout(image, layout, &error)) << error;
  ASSERT_TRUE(pe::ReadResources(image, *layout, resources, &error)) << error;
}

inline const pe::Resource* FindResource(const std::vector<pe::Resource>& resources, uint16_t type,
                                        uint16_t name) {
  for (const pe::Resource& r : resources)
    if (r.type.name.empty() && r.type.id == type && r.name.name.empty() && r.name.id == name) return &r;
  return nullptr;
}

inline std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) narrow += c < 0x80 ? char(c) : '?';
  return narrow;
}

// A version resource read back: the fixed part's numbers and every string
// as "StringFileInfo\TABLE\KEY", plus "Translation" as eight hex digits.
struct VersionReadBack {
  uint32_t signature = 0, fileMs = 0, fileLs = 0, productMs = 0, productLs = 0;
  std::map<std::string, std::u16string> strings;
  std::string translation;
};

class VersionWalker {
 public:
  explicit VersionWalker(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool Walk(VersionReadBack* out) {
    out_ = out;
    return Block(0, bytes_.size(), "");
  }

 private:
  static size_t Align(size_t at) { return (at + 3) & ~size_t(3); }

  // One block at `at` inside [at, end): header, key, value, children.
  bool Block(size_t at, size_t end, const std::string& path) {
    if (at + 6 > end) return false;
    const uint16_t length = pe::ReadLe16(&bytes_[at]);
    const uint16_t valueLength = pe::ReadLe16(&bytes_[at + 2]);
    const uint16_t type = pe::ReadLe16(&bytes_[at + 4]);
    if (length < 6 || at + length > end) return false;
    const size_t blockEnd = at + length;
    std::u16string key;
    size_t p = at + 6;
    for (; p + 2 <= blockEnd && pe::ReadLe16(&bytes_[p]) != 0; p += 2) key += char16_t(pe::ReadLe16(&bytes_[p]));
    p = Align(p + 2);
    const std::string name = path.empty() ? Narrow(key) : path + "\\" + Narrow(key);
    const size_t valueBytes = type == 1 ? size_t(valueLength) * 2 : valueLength;
    if (p + valueBytes > blockEnd) return false;
    if (path.empty()) {  // the root: VS_FIXEDFILEINFO
      if (valueBytes != pe::kFixedInfoSize) return false;
      out_->signature = pe::ReadLe32(&bytes_[p]);
      out_->fileMs = pe::ReadLe32(&bytes_[p + pe::kFixedInfoFileVersionOffset]);
      out_->fileLs = pe::ReadLe32(&bytes_[p + pe::kFixedInfoFileVersionOffset + 4]);
      out_->productMs = pe::ReadLe32(&bytes_[p + pe::kFixedInfoProductVersionOffset]);
      out_->productLs = pe::ReadLe32(&bytes_[p + pe::kFixedInfoProductVersionOffset + 4]);
    } else if (type == 1 && valueLength > 0) {
      std::u16string value;
      for (size_t i = 0; i + 1 < valueLength; ++i) value += char16_t(pe::ReadLe16(&bytes_[p + 2 * i]));
      if (pe::ReadLe16(&bytes_[p + 2 * (valueLength - 1)]) != 0) return false;  // zero-ended
      out_->strings[name.substr(name.find('\\') + 1)] = value;
    } else if (Narrow(key) == "Translation" && valueBytes == 4) {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%04X%04X", pe::ReadLe16(&bytes_[p]), pe::ReadLe16(&bytes_[p + 2]));
      out_->translation = hex;
    }
    for (size_t child = Align(p + valueBytes); child < blockEnd; ) {
      if (!Block(child, blockEnd, name)) return false;
      child = Align(child + pe::ReadLe16(&bytes_[child]));
    }
    return true;
  }

  const std::vector<uint8_t>& bytes_;
  VersionReadBack* out_ = nullptr;
};

}  // namespace quorvel::pack::testing
