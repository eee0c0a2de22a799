// Payload: finding the end of a pack in its file. A signed installer has
// its Authenticode certificate table appended after the pack; the PE
// headers name that table, and the pack's trailer sits just before it,
// behind up to 7 zero bytes of alignment. Every offset read from the file
// is checked against the file's size before it is used.
#include "payload/pack_locator.h"

#include "payload/pack_format.h"
#include "payload/pe_format.h"

namespace quorvel {
namespace {

constexpr uint32_t kMaxAlignmentPadding = 7;

bool ReadAt(platform::FileHandle file, uint64_t fileSize, uint64_t offset, void* buffer,
            uint32_t size) {
  return offset <= fileSize && size <= fileSize - offset && platform::SeekFile(file, offset) &&
         platform::ReadExact(file, buffer, size);
}

bool ReadLe32At(platform::FileHandle file, uint64_t fileSize, uint64_t offset, uint32_t* value) {
  uint8_t bytes[4];
  if (!ReadAt(file, fileSize, offset, bytes, sizeof bytes)) return false;
  *value = format::ReadLe32(bytes);
  return true;
}

bool HasPackMagicEndingAt(platform::FileHandle file, uint64_t fileSize, uint64_t end) {
  uint32_t magic = 0;
  return end >= format::kTrailerSize && ReadLe32At(file, fileSize, end - 4, &magic) &&
         magic == format::kPackMagic;
}

// The file offset and size of the certificate table, from the PE headers.
bool FindCertificateTable(platform::FileHandle file, uint64_t fileSize, uint64_t* offset,
                          uint64_t* size) {
  uint8_t dos[pe::kDosHeaderSize];
  if (!ReadAt(file, fileSize, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
  const uint64_t peOffset = format::ReadLe32(dos + pe::kDosNewHeaderOffset);
  uint8_t headers[pe::kPeSignatureSize + pe::kCoffHeaderSize + 2];
  if (!ReadAt(file, fileSize, peOffset, headers, sizeof headers)) return false;
  if (headers[0] != 'P' || headers[1] != 'E' || headers[2] != 0 || headers[3] != 0) return false;
  const uint8_t* coff = headers + pe::kPeSignatureSize;
  const uint32_t optionalSize = uint32_t(coff[pe::kCoffOptionalHeaderSizeOffset]) |
                                uint32_t(coff[pe::kCoffOptionalHeaderSizeOffset + 1]) << 8;
  const uint64_t optional = peOffset + pe::kPeSignatureSize + pe::kCoffHeaderSize;
  const uint16_t magic = uint16_t(headers[sizeof headers - 2] | headers[sizeof headers - 1] << 8);
  size_t countOffset;
  if (magic == pe::kPe32Magic) {
    countOffset = pe::kPe32DirectoryCountOffset;
  } else if (magic == pe::kPe32PlusMagic) {
    countOffset = pe::kPe32PlusDirectoryCountOffset;
  } else {
    return false;
  }
  const size_t entryOffset = countOffset + 4 + pe::kCertificateDirectoryIndex * pe::kDataDirectorySize;
  uint32_t directoryCount = 0;
  if (entryOffset + pe::kDataDirectorySize > optionalSize ||
      !ReadLe32At(file, fileSize, optional + countOffset, &directoryCount) ||
      directoryCount <= pe::kCertificateDirectoryIndex) {
    return false;
  }
  uint8_t entry[pe::kDataDirectorySize];
  if (!ReadAt(file, fileSize, optional + entryOffset, entry, sizeof entry)) return false;
  *offset = format::ReadLe32(entry);
  *size = format::ReadLe32(entry + 4);
  return *size != 0;
}

}  // namespace

uint64_t FindPackEnd(platform::FileHandle file, uint64_t fileSize) {
  if (file == nullptr || fileSize < format::kTrailerSize) return 0;
  if (HasPackMagicEndingAt(file, fileSize, fileSize)) return fileSize;
  uint64_t tableOffset = 0, tableSize = 0;
  if (!FindCertificateTable(file, fileSize, &tableOffset, &tableSize) ||
      tableOffset > fileSize || tableSize != fileSize - tableOffset) {
    return 0;
  }
  for (uint32_t padding = 0; padding <= kMaxAlignmentPadding && padding <= tableOffset; ++padding) {
    const uint64_t end = tableOffset - padding;
    if (padding > 0) {
      uint8_t pad = 0xFF;
      if (!ReadAt(file, fileSize, end, &pad, 1) || pad != 0) return 0;
    }
    if (HasPackMagicEndingAt(file, fileSize, end)) return end;
  }
  return 0;
}

}  // namespace quorvel
