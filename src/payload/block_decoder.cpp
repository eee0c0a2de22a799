// Payload: UnpackBlock, the installer's decoder of "JC" blocks, with the
// block checksum and header access. One pass, no allocation, no tables.
// Every write is checked against the unpacked size and every copy's source
// against what is already written; reads past the block's last whole word
// yield zero bits and mark the block as malformed. The plain loop that this
// must agree with is block_reference_decoder.h.
#include "payload/block_decoder.h"

#include <cstring>

#include "payload/pack_format.h"

namespace quorvel {
namespace {

// Both targets are little-endian x86; the raw-run path stores and loads
// whole words with byte swaps instead of byte by byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian host");

inline void StoreBigEndian32(uint8_t* out, uint32_t value) {
  value = __builtin_bswap32(value);
  std::memcpy(out, &value, 4);
}

inline uint32_t LoadLittleEndian32(const uint8_t* in) {
  uint32_t value;
  std::memcpy(&value, in, 4);
  return value;
}

// Bits MSB first in a 64-bit register, refilled a 32-bit word at a time.
// Past the block's last whole word the register fills with zero bits;
// taking any of them is an overrun. Zero bits lead to the end code, so a
// decoder loop always stops.
class BitReader {
 public:
  BitReader(const uint8_t* in, const uint8_t* end) : in_(in), end_(end) {}

  // 1 to 32 bits, the first one taken the most significant.
  uint32_t Take(uint32_t count) {
    if (available_ < count) Refill();
    uint32_t value = uint32_t(bits_ >> (64 - count));
    bits_ <<= count;
    available_ -= count;
    return value;
  }

  // Gamma number; 0 (malformed) when it would not fit in 32 bits.
  uint32_t Gamma() {
    uint32_t value = 1;
    for (;;) {
      if (value >= 0x80000000u) return 0;
      uint32_t pair = Take(2);
      value = 2 * value + (pair >> 1);
      if ((pair & 1) == 0) return value;
    }
  }

  // At least 32 bits in the register (zero bits past the block's end), so
  // that a code's fields of up to 32 bits in all need no further checks.
  void Fill() {
    if (available_ < 32) Refill();
  }
  uint32_t Peek(uint32_t count) const { return uint32_t(bits_ >> (64 - count)); }
  void Skip(uint32_t count) {
    bits_ <<= count;
    available_ -= count;
  }

  // One raw run: 256 bytes, 32 bits at a time in output order.
  void TakeRawRun(uint8_t* out) {
    Fill();
    if (size_t(end_ - in_) < format::kRawRunBytes) {
      for (uint32_t i = 0; i < format::kRawRunBytes; i += 4) StoreBigEndian32(out + i, Take(32));
      return;
    }
    // Taking 32 bits and loading one word keeps the register's fill, so the
    // new word always goes to the same place: no refill test per word.
    // (Raw runs with checksum 473 -> 1122 MB/s against Take(32) per word,
    // bench_block.)
    const uint32_t shift = 64 - available_;
    for (uint32_t i = 0; i < format::kRawRunBytes; i += 4, in_ += 4) {
      StoreBigEndian32(out + i, uint32_t(bits_ >> 32));
      bits_ = (bits_ << 32) | (uint64_t(LoadLittleEndian32(in_)) << shift);
    }
  }

  bool Overrun() const { return available_ < padding_; }

  // Nothing but zero bits left, and fewer than `limit` of them before the
  // block's end (the taken bits never reach into the zero padding here).
  bool OnlyZeroBitsLeft(size_t limit) const {
    if (bits_ != 0) return false;
    for (const uint8_t* p = in_; p != end_; ++p) {
      if (*p != 0) return false;
    }
    return size_t(available_ - padding_) + 8 * size_t(end_ - in_) < limit;
  }

 private:
  void Refill() {
    if (end_ - in_ >= 4) {
      bits_ |= uint64_t(format::ReadLe32(in_)) << (32 - available_);
      in_ += 4;
    } else {
      padding_ += 32;  // zero bits, an overrun only once they are taken
    }
    available_ += 32;
  }

  const uint8_t* in_;
  const uint8_t* const end_;
  uint64_t bits_ = 0;
  uint32_t available_ = 0;
  uint32_t padding_ = 0;  // zero bits after the block's last word
};

// Decodes the stream into [outStart, outEnd); `writeEnd` (at or beyond
// outEnd) bounds the wide copies, which may write a few bytes past the copy.
// Returns the bytes written, or -1 for a malformed stream.
int64_t DecodeStream(BitReader& bits, uint8_t* const outStart, uint8_t* const outEnd,
                     uint8_t* const writeEnd) {
  using namespace format;
  uint8_t* out = outStart;
  uint32_t lastDistance = kInitialLastDistance;
  uint32_t indexWidth = kInitialIndexWidth;
  uint32_t literalWidth = 0;  // 0: not set yet
  uint32_t literalBase = 0;
  uint32_t distance;
  uint32_t length;
  for (;;) {
    // Every code's leading bits and fixed fields fit in the 32 bits that
    // Fill guarantees; only gamma numbers and raw runs take more.
    // (Peek and Skip instead of a checked take per field: 0.92 -> 1.09 times
    // zlib's speed on msxml3.dll, notepad.exe and GPL-3, bench_block.)
    bits.Fill();
    uint32_t lead = bits.Peek(3);
    if (lead >= 0b100) {
      if (literalWidth == 0 || out == outEnd) return -1;
      uint32_t code = bits.Peek(1 + literalWidth);
      bits.Skip(1 + literalWidth);
      *out++ = uint8_t((code & ((1u << literalWidth) - 1)) + literalBase);
      continue;
    }
    if (lead >= 0b010) {
      bits.Skip(2);
      uint32_t g = bits.Gamma();
      if (g == 2) {
        distance = lastDistance;
        length = bits.Gamma();
        if (length == 0) return -1;
      } else {
        if (g < kFirstLongMatchGamma) return -1;
        uint64_t far = (uint64_t(g - kFirstLongMatchGamma) << indexWidth) | bits.Take(indexWidth);
        if (far > UINT32_MAX) return -1;
        distance = lastDistance = uint32_t(far);
        uint32_t coded = bits.Gamma();
        length = coded + LongMatchLengthBonus(distance);
        if (coded == 0 || length < coded) return -1;
      }
    } else if (lead == 0b000) {
      uint32_t code = bits.Peek(3 + kShortDistanceBits + kShortLengthBits);
      bits.Skip(3 + kShortDistanceBits + kShortLengthBits);
      distance = (code >> kShortLengthBits) & 0x7F;
      uint32_t n = code & 3;
      if (distance != 0) {
        lastDistance = distance;
        length = n + kShortLengthBase;
      } else if (n == 0) {
        return bits.Overrun() ? -1 : out - outStart;
      } else {
        indexWidth = bits.Take(n + 3);
        if (indexWidth == 0 || indexWidth > kMaxIndexWidth) return -1;
        continue;
      }
    } else {
      uint32_t v = bits.Peek(3 + kNearCopyBits) & 0xF;
      bits.Skip(3 + kNearCopyBits);
      if (v == 1) {
        if (out == outEnd) return -1;
        *out++ = 0;
        continue;
      }
      if (v >= 2) {
        distance = v - 1;
        length = 1;
      } else if (bits.Take(1)) {
        do {
          if (size_t(outEnd - out) < kRawRunBytes) return -1;
          bits.TakeRawRun(out);
          out += kRawRunBytes;
        } while (bits.Take(1));
        continue;
      } else {
        literalWidth = 7 + bits.Take(1);
        literalBase = literalWidth == 8 ? 0 : bits.Take(8);
        continue;
      }
    }
    // Every copy: its source within what is written, its end within the output.
    if (distance == 0 || distance > size_t(out - outStart) || length > size_t(outEnd - out)) {
      return -1;
    }
    const uint8_t* from = out - distance;
    if (distance >= 8 && size_t(writeEnd - out) - length >= 8) {
      // Eight bytes at a time; the source stays eight bytes behind, so no
      // word reads what this copy has not written yet.
      uint8_t* end = out + length;
      do {
        std::memcpy(out, from, 8);
        out += 8;
        from += 8;
      } while (out < end);
      out = end;
    } else {
      for (uint8_t* end = out + length; out != end;) *out++ = *from++;
    }
  }
}

}  // namespace

uint32_t BlockChecksum(const uint8_t* data, size_t size) {
  uint32_t acc = 0;
  if (size < 4) return 0;
  auto mix = [&acc](uint32_t word) {
    acc += word;
    acc ^= ((word << 1) | (word >> 31)) + 1;
  };
  size_t offset = 0;
  for (; offset + 4 <= size; offset += 4) mix(LoadLittleEndian32(data + offset));
  // The tail is the last four bytes, overlapping the word before them.
  if (offset != size) mix(LoadLittleEndian32(data + size - 4));
  return acc;
}

bool BlockUnpackedSize(const uint8_t* block, size_t blockLength, uint32_t* size) {
  if (block == nullptr || blockLength < format::kBlockHeaderSize ||
      block[0] != format::kBlockMagic0 || block[1] != format::kBlockMagic1) {
    return false;
  }
  if (size != nullptr) *size = format::ReadLe32(block + format::kBlockUnpackedSizeOffset);
  return true;
}

uint32_t UnpackBlock(const uint8_t* block, size_t blockLength, uint8_t* destination,
                     size_t destinationCapacity, bool* exactEnd) {
  uint32_t unpackedSize = 0;
  if (destination == nullptr || !BlockUnpackedSize(block, blockLength, &unpackedSize) ||
      destinationCapacity < unpackedSize) {
    return 0;
  }
  BitReader bits(block + format::kBlockHeaderSize, block + blockLength);
  int64_t written = DecodeStream(bits, destination, destination + unpackedSize,
                                 destination + destinationCapacity);
  if (written < 0) return 0;
  uint32_t stored = format::ReadLe32(block + format::kBlockChecksumOffset);
  // A stored checksum covers the whole unpacked size; a stream that ends
  // short of it would leave bytes that nothing decoded.
  if (stored != 0 && (uint32_t(written) != unpackedSize ||
                      BlockChecksum(destination, unpackedSize) != stored)) {
    return 0;
  }
  if (exactEnd != nullptr) {
    // The rest of the end code's word and one padding word.
    constexpr size_t kMostBitsLeft = 2 * 32;
    *exactEnd = (blockLength - format::kBlockHeaderSize) % format::kBlockWordSize == 0 &&
                bits.OnlyZeroBitsLeft(kMostBitsLeft);
  }
  return uint32_t(written);
}

}  // namespace quorvel
