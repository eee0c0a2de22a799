// Builder: the one definition of the Windows formats the builder writes into
// setup.exe and Uninstall.exe and the tests read back: the resource tree
// (.rsrc), icon groups, the .ico file and the version resource, beside the
// PE headers of payload/pe_format.h. Every field is little-endian and
// written one by one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "payload/pack_format.h"
#include "payload/pe_format.h"

namespace quorvel::pe {

// Resource tree: three levels of directory tables (type, name, language),
// each a header and its entries, named entries first; the leaves are data
// entries that give a blob's RVA. Offsets inside the tree count from the
// start of the tree; a set high bit marks a subdirectory or a name.
constexpr size_t kResourceTableSize = 16;
constexpr size_t kResourceTableTimeOffset = 4;  // TimeDateStamp: 0, builds stay reproducible
constexpr size_t kResourceTableNamedCountOffset = 12;
constexpr size_t kResourceTableIdCountOffset = 14;
constexpr size_t kResourceEntrySize = 8;  // name or id, then the subdirectory or data entry
constexpr size_t kResourceEntryTargetOffset = 4;
constexpr uint32_t kResourceHighBit = 0x80000000u;
constexpr size_t kResourceDataEntrySize = 16;  // data RVA, size, code page, reserved
constexpr size_t kResourceDataSizeOffset = 4;
constexpr size_t kResourceDataCodePageOffset = 8;
constexpr size_t kResourceStringLengthSize = 2;  // then that many UTF-16 units, no zero
constexpr uint32_t kResourceLevels = 3;
constexpr size_t kResourceDataAlignment = 8;

static_assert(kResourceTableIdCountOffset + 2 == kResourceTableSize, "directory table layout");
static_assert(kResourceDataCodePageOffset + 8 == kResourceDataEntrySize, "data entry layout");

// Resource types.
constexpr uint32_t kTypeIcon = 3;
constexpr uint32_t kTypeGroupIcon = 14;
constexpr uint32_t kTypeVersion = 16;
constexpr uint32_t kTypeManifest = 24;

// An icon file (.ico): a header (reserved 0, type 1, count) and one entry
// per image, which gives the image's place in the file. An icon group
// (RT_GROUP_ICON) has the same header and entries that end in the RT_ICON
// id instead of the file offset.
constexpr size_t kIconHeaderSize = 6;
constexpr size_t kIconTypeOffset = 2;
constexpr size_t kIconCountOffset = 4;
constexpr uint16_t kIconTypeIcon = 1;
constexpr size_t kIconEntrySize = 16;
constexpr size_t kIconEntryWidthOffset = 0;  // 0 stands for 256
constexpr size_t kIconEntryHeightOffset = 1;
constexpr size_t kIconEntryColorCountOffset = 2;
constexpr size_t kIconEntryPlanesOffset = 4;
constexpr size_t kIconEntryBitCountOffset = 6;
constexpr size_t kIconEntryBytesOffset = 8;
constexpr size_t kIconEntryFileOffsetOffset = 12;
constexpr size_t kGroupIconEntrySize = 14;
constexpr size_t kGroupIconEntryIdOffset = 12;
// An image is a PNG stream or a DIB that starts with its BITMAPINFOHEADER.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kBitmapInfoHeaderSize = 40;

static_assert(kIconEntryFileOffsetOffset + 4 == kIconEntrySize, "icon file entry layout");
static_assert(kGroupIconEntryIdOffset + 2 == kGroupIconEntrySize, "icon group entry layout");

// Version resource: nested blocks, each a header (its length in bytes
// without trailing padding, its value's length, its type: 1 text, 0
// binary), a zero-ended UTF-16 key, padding to 4, the value, padding to 4,
// then its children. The root "VS_VERSION_INFO" holds the fixed part; a
// text value's length counts UTF-16 units with the zero, a binary one bytes.
constexpr size_t kVersionBlockHeaderSize = 6;
constexpr size_t kVersionBlockValueLengthOffset = 2;
constexpr size_t kVersionBlockTypeOffset = 4;
constexpr uint16_t kVersionBinary = 0;
constexpr uint16_t kVersionText = 1;
constexpr size_t kVersionAlignment = 4;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr uint32_t kFixedInfoStructVersion = 0x00010000u;
constexpr size_t kFixedInfoSize = 52;
constexpr size_t kFixedInfoSignatureOffset = 0;
constexpr size_t kFixedInfoStructVersionOffset = 4;
constexpr size_t kFixedInfoFileVersionOffset = 8;      // most significant word pair, then least
constexpr size_t kFixedInfoProductVersionOffset = 16;
constexpr size_t kFixedInfoFlagsMaskOffset = 24;
constexpr size_t kFixedInfoFlagsOffset = 28;
constexpr size_t kFixedInfoOsOffset = 32;
constexpr size_t kFixedInfoTypeOffset = 36;
constexpr size_t kFixedInfoSubtypeOffset = 40;
constexpr size_t kFixedInfoDateOffset = 44;  // two words, 0: no time stamps
constexpr uint32_t kFixedInfoFlagsMask = 0x3F;
constexpr uint32_t kFixedInfoOsWindows32 = 0x00040004u;  // VOS_NT_WINDOWS32
constexpr uint32_t kFixedInfoTypeApplication = 1;        // VFT_APP
constexpr const char16_t* kVersionRootKey = u"VS_VERSION_INFO";
constexpr const char16_t* kStringFileInfoKey = u"StringFileInfo";
constexpr const char16_t* kVarFileInfoKey = u"VarFileInfo";
constexpr const char16_t* kTranslationKey = u"Translation";

static_assert(kFixedInfoDateOffset + 8 == kFixedInfoSize, "VS_FIXEDFILEINFO layout");

// Language neutral, UTF-16: the texts are the product's, in whatever
// language it is written, so the resources claim none. The string table's
// key is the pair in hexadecimal, "000004B0".
constexpr uint16_t kNeutralLanguage = 0x0000;
constexpr uint16_t kUtf16CodePage = 1200;
constexpr const char16_t* kStringTableKey = u"000004B0";

// The 32-bit fields read and write as the pack's do.
using format::ReadLe32;
using format::WriteLe32;
inline uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace quorvel::pe
