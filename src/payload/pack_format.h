// Payload: the one definition of the pack and block formats, shared by the
// readers in the installer and the writers in the builder. All numbers are
// unsigned 32-bit little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quorvel::format {

// Block: "JC", unpacked size, checksum (0 = none), then 32-bit code words.
constexpr uint8_t kBlockMagic0 = 0x4A;  // 'J'
constexpr uint8_t kBlockMagic1 = 0x43;  // 'C'
constexpr size_t kBlockUnpackedSizeOffset = 2;
constexpr size_t kBlockChecksumOffset = 6;
constexpr size_t kBlockHeaderSize = 10;
constexpr size_t kBlockWordSize = 4;

// Decoder constants of the code stream.
constexpr uint32_t kBitRegisterEmpty = 0x80000000u;
constexpr uint32_t kInitialLastDistance = 1;
constexpr uint32_t kInitialIndexWidth = 8;
constexpr uint32_t kMaxIndexWidth = 31;
constexpr uint32_t kShortDistanceBits = 7;
constexpr uint32_t kShortLengthBits = 2;
constexpr uint32_t kShortLengthBase = 2;
constexpr uint32_t kNearCopyBits = 4;
constexpr uint32_t kRawRunBytes = 256;
constexpr uint32_t kFirstLongMatchGamma = 3;
// Length bonus of a long match, by distance: below kBonus4Limit +4, then 0,
// from kBonus1From +1, from kBonus2From +2, from kBonus3From +3.
constexpr uint32_t kBonus4Limit = 0x80;
constexpr uint32_t kBonus1From = 0x27F;
constexpr uint32_t kBonus2From = 0x37FF;
constexpr uint32_t kBonus3From = 0x10000;

// A sum of comparisons rather than a chain of choices: the decoder meets
// distances of every class in no order a branch predictor could follow.
constexpr uint32_t LongMatchLengthBonus(uint32_t distance) {
  return 4 * uint32_t(distance < kBonus4Limit) + uint32_t(distance >= kBonus1From) +
         uint32_t(distance >= kBonus2From) + uint32_t(distance >= kBonus3From);
}

// Callers give the decoder the unpacked size plus this slack.
constexpr uint32_t kDecodeSlack = 8;

// Pack trailer: the last 16 bytes of a pack.
constexpr size_t kTrailerSize = 16;
constexpr size_t kTrailerDirUnpackedOffset = 0;
constexpr size_t kTrailerDirPackedOffset = 4;
constexpr size_t kTrailerDataOffsetOffset = 8;
constexpr size_t kTrailerMagicOffset = 12;
constexpr uint32_t kPackMagic = 0x6B636150u;  // "Pack"

// Directory: the entry count, then each entry's zero-ended name followed by
// the fixed fields below (offsets from the end of the name's zero byte).
constexpr size_t kDirectoryCountSize = 4;
constexpr uint32_t kEntryFolder = 0;
constexpr uint32_t kEntryFile = 1;
constexpr size_t kEntryTypeOffset = 0;
constexpr size_t kEntryUnpackedSizeOffset = 4;
constexpr size_t kEntryPackedSizeOffset = 8;
constexpr size_t kEntryDataOffsetOffset = 12;
constexpr size_t kEntryCreationTimeOffset = 16;   // FILETIME: low word, then high word
constexpr size_t kEntryLastWriteTimeOffset = 24;  // FILETIME: low word, then high word
constexpr size_t kEntryFixedSize = 4 * 4 + 8 + 8;  // type, sizes, offset, two FILETIMEs
// The smallest entry: an empty name (its zero byte) and the fixed fields.
constexpr size_t kEntryMinimumSize = 1 + kEntryFixedSize;

static_assert(kTrailerSize == kTrailerMagicOffset + 4, "trailer layout");
static_assert(kBlockHeaderSize == kBlockChecksumOffset + 4, "block header layout");
static_assert(kEntryFixedSize == 32, "directory entry layout");
static_assert(kEntryLastWriteTimeOffset + 8 == kEntryFixedSize, "directory entry layout");
static_assert(kEntryCreationTimeOffset == kEntryDataOffsetOffset + 4, "directory entry layout");

inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
// A FILETIME as the pack stores it: the low 32 bits, then the high 32 bits.
inline uint64_t ReadLe64(const uint8_t* p) { return uint64_t(ReadLe32(p + 4)) << 32 | ReadLe32(p); }
inline void WriteLe64(uint8_t* p, uint64_t v) {
  WriteLe32(p, uint32_t(v));
  WriteLe32(p + 4, uint32_t(v >> 32));
}

}  // namespace quorvel::format
