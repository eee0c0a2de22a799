// Payload: the PE headers of a Windows program, as far as Quorvel reads and
// edits them: the stub finds the pack before a signature through them, and
// the builder writes its resources. The one definition for both.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quorvel::pe {

// DOS header: "MZ", and the file offset of the PE signature at 0x3C.
constexpr size_t kDosNewHeaderOffset = 0x3C;
constexpr size_t kDosHeaderSize = 0x40;
constexpr size_t kPeSignatureSize = 4;  // "PE\0\0"

// COFF file header, after the signature.
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kCoffSectionCountOffset = 2;
constexpr size_t kCoffOptionalHeaderSizeOffset = 16;

// Optional header, after the COFF header. PE32 and PE32+ share the fields
// up to SizeOfHeaders and CheckSum; the data directories start later in PE32+.
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kOptionalInitializedDataSizeOffset = 8;  // SizeOfInitializedData
constexpr size_t kOptionalSectionAlignmentOffset = 32;
constexpr size_t kOptionalFileAlignmentOffset = 36;
constexpr size_t kOptionalImageSizeOffset = 56;    // SizeOfImage
constexpr size_t kOptionalHeadersSizeOffset = 60;  // SizeOfHeaders
constexpr size_t kOptionalCheckSumOffset = 64;
constexpr size_t kPe32DirectoryCountOffset = 92;      // NumberOfRvaAndSizes
constexpr size_t kPe32PlusDirectoryCountOffset = 108;
constexpr size_t kDataDirectorySize = 8;  // RVA (file offset for the certificates), size
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kCertificateDirectoryIndex = 4;

// Section header, in the table after the optional header.
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kSectionNameSize = 8;
constexpr size_t kSectionVirtualSizeOffset = 8;
constexpr size_t kSectionVirtualAddressOffset = 12;
constexpr size_t kSectionRawSizeOffset = 16;
constexpr size_t kSectionRawPointerOffset = 20;
constexpr size_t kSectionCharacteristicsOffset = 36;
// Initialised data, readable: what a resource section is.
constexpr uint32_t kResourceSectionCharacteristics = 0x00000040u | 0x40000000u;

static_assert(kSectionCharacteristicsOffset + 4 == kSectionHeaderSize, "section header layout");
static_assert(kPe32DirectoryCountOffset + 4 + 16 * kDataDirectorySize == 224,
              "PE32 optional header with 16 directories");
static_assert(kPe32PlusDirectoryCountOffset + 4 + 16 * kDataDirectorySize == 240,
              "PE32+ optional header with 16 directories");

}  // namespace quorvel::pe
