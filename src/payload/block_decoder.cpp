// Payload: UnpackBlock, the installer's decoder of "JC" blocks, and the
// decoding loop it shares with UnpackBlockStreamed, with the block checksum
// and header access. One pass, no allocation; one table of 256 bytes for
// short gamma numbers, made by the compiler (the bit reader and the table
// are in block_decode_loop.h). Every write is
// checked against the unpacked size and every copy's source against what
// is already written, once per code; reads past the block's last whole
// word yield zero bits and mark the block as malformed. The plain loop that
// this must agree with is block_reference_decoder.h.
//
// The fast paths below (gamma table and gathering, refill without a branch,
// runs of literals, the length bonus as a sum, one wide store for short
// matches, 16-byte copies) took decoding from 1.15 to 1.57 times zlib's
// inflate speed on the bench corpus (bench_block, one core); each was kept
// only where it measured faster.
#include "payload/block_decoder.h"

#include <cstring>

#include "payload/block_decode_loop.h"
#include "payload/pack_format.h"

namespace quorvel {
namespace block_decoding {
namespace {

// Copies `length` bytes from `distance` back, forwards, as if byte by byte:
// the source may overlap what the copy produces. The caller has checked
// both ends; `writeEnd` bounds the wide stores, which may write up to 15
// bytes past the copy.
inline uint8_t* CopyMatch(uint8_t* out, uint32_t distance, uint32_t length, uint8_t* writeEnd) {
  const uint8_t* from = out - distance;
  uint8_t* const end = out + length;
  if (size_t(writeEnd - end) < 16) {
    while (out != end) *out++ = *from++;
    return end;
  }
  if (distance >= 16) {
    // Sixteen bytes at a time; the source stays at least sixteen bytes
    // behind, so no load reads what this copy has not stored yet.
    std::memcpy(out, from, 16);
    if (length <= 16) return end;
    out += 16;
    from += 16;
    do {
      std::memcpy(out, from, 16);
      out += 16;
      from += 16;
    } while (out < end);
    return end;
  }
  if (distance == 1) {
    std::memset(out, *from, length);
    return end;
  }
  // A short period: the first bytes one by one until the pattern behind
  // the output is at least eight bytes long, then eight at a time from a
  // whole number of periods back.
  uint32_t step = distance;
  while (step < 8) step += distance;
  uint8_t* const patternEnd = out + (step < length ? step : length);
  while (out != patternEnd) *out++ = *from++;
  from = out - step;
  while (out < end) {
    std::memcpy(out, from, 8);
    out += 8;
    from += 8;
  }
  return end;
}

}  // namespace

uint32_t ChecksumWords(uint32_t acc, const uint8_t* data, size_t words) {
  for (size_t i = 0; i < words; ++i) {
    const uint32_t word = LoadLittleEndian32(data + 4 * i);
    acc += word;
    acc ^= ((word << 1) | (word >> 31)) + 1;
  }
  return acc;
}

int64_t DecodeStream(BitReader& bits, uint8_t* const outStart, uint8_t* outEnd,
                     uint8_t* const writeEnd, StreamedOutput* streamed) {
  using namespace format;
  // outEnd moves only in the streamed output's Room and Copy.
  uint8_t* out = outStart;
  uint32_t lastDistance = kInitialLastDistance;
  uint32_t indexWidth = kInitialIndexWidth;
  uint32_t literalWidth = 0;  // 0: not set yet
  // Added to a literal code with its leading 1 bit: the base, less the
  // leading bit's value (256 for width 8 vanishes mod 256).
  uint32_t literalAdd = 0;
  uint32_t distance;
  uint32_t length;
  // Room for `count` bytes at `out`; false when there is none.
  auto room = [&](size_t count) {
    if (size_t(outEnd - out) >= count) return true;
    if (streamed == nullptr) return false;
    const bool made = streamed->Room(out, count);
    outEnd = streamed->end;
    return made;
  };
  for (;;) {
    // Every code's leading bits and fixed fields fit in the 32 bits that
    // Fill guarantees; only gamma numbers and raw runs take more.
    bits.Fill();
    uint32_t lead = bits.Peek(3);
    if (lead >= 0b100) {
      // Literals come in runs: as many as the register holds without a
      // refill (three of nine bits in 32).
      if (literalWidth == 0) return -1;
      const uint32_t codeBits = 1 + literalWidth;
      do {
        if (out == outEnd && !room(1)) return -1;
        *out++ = uint8_t(bits.Peek(codeBits) + literalAdd);
        bits.Skip(codeBits);
      } while (bits.Available() >= codeBits && bits.Peek(1) != 0);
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
        // Two to five bytes: one eight-byte copy when the source is far
        // enough behind.
        if (distance >= 8 && distance <= size_t(out - outStart) && size_t(outEnd - out) >= length &&
            size_t(writeEnd - out) >= 8) {
          std::memcpy(out, out - distance, 8);
          out += length;
          continue;
        }
      } else if (n == 0) {
        if (bits.Overrun()) return -1;
        return streamed != nullptr ? streamed->Written(out) : out - outStart;
      } else {
        indexWidth = bits.Take(n + 3);
        if (indexWidth == 0 || indexWidth > kMaxIndexWidth) return -1;
        continue;
      }
    } else {
      uint32_t v = bits.Peek(3 + kNearCopyBits) & 0xF;
      bits.Skip(3 + kNearCopyBits);
      if (v >= 2) {
        // Near copy: one byte from 1 to 14 back.
        distance = v - 1;
        length = 1;
        if (distance <= size_t(out - outStart) && out != outEnd) {
          *out = out[-int32_t(distance)];
          ++out;
          continue;
        }
      } else if (v == 1) {
        if (out == outEnd && !room(1)) return -1;
        *out++ = 0;
        continue;
      } else if (bits.Take(1)) {
        do {
          if (!room(kRawRunBytes)) return -1;
          bits.TakeRawRun(out);
          out += kRawRunBytes;
        } while (bits.Take(1));
        continue;
      } else {
        literalWidth = 7 + bits.Take(1);
        literalAdd = literalWidth == 8 ? 0 : bits.Take(8) - (1u << literalWidth);
        continue;
      }
    }
    // Every copy: its source within the window, its end within the room.
    if (distance == 0 || distance > size_t(out - outStart) || length > size_t(outEnd - out)) {
      if (streamed == nullptr || !streamed->Copy(out, distance, length)) return -1;
      outEnd = streamed->end;
      continue;
    }
    out = CopyMatch(out, distance, length, writeEnd);
  }
}

}  // namespace block_decoding

using block_decoding::BitReader;
using block_decoding::ChecksumWords;
using block_decoding::DecodeStream;

uint32_t BlockChecksum(const uint8_t* data, size_t size) {
  return BlockChecksumEnd(size < 4 ? 0 : ChecksumWords(0, data, size / 4), data, size);
}

uint32_t BlockChecksumWords(uint32_t acc, const uint8_t* data, size_t words) {
  return ChecksumWords(acc, data, words);
}

uint32_t BlockChecksumEnd(uint32_t acc, const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The tail is the last four bytes, overlapping the word before them.
  return size % 4 == 0 ? acc : ChecksumWords(acc, data + size - 4, 1);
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
                                 destination + destinationCapacity, nullptr);
  if (written < 0) return 0;
  uint32_t stored = format::ReadLe32(block + format::kBlockChecksumOffset);
  // A stored checksum covers the whole unpacked size; a stream that ends
  // short of it would leave bytes that nothing decoded.
  if (stored != 0 &&
      (uint32_t(written) != unpackedSize || BlockChecksum(destination, unpackedSize) != stored)) {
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
