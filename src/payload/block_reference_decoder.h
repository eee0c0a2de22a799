// Payload (tests, fuzzing, benchmarks): the plain decoding loop of a "JC"
// block, one bit and one byte at a time, written to be obviously right. It is
// the oracle that the fast UnpackBlock is compared with; the installer itself
// does not use it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "payload/block_decoder.h"
#include "payload/pack_format.h"

namespace quorvel::reference {

// Decodes a block's bit stream into a bounded output buffer. Run reads prefix bits to tell the
// codes apart, and Put and Copy write what they say. Bits, Gamma and the raw runs all draw on Bit,
// so codes and raw bytes share one sequence of bits. Failures are sticky: a helper clears ok_,
// after which Put and Copy write nothing and Run returns false. An object serves for one Run, and
// Written tells afterwards how much came out.
class ReferenceBlockDecoder {
 public:
  ReferenceBlockDecoder(const uint8_t* stream, const uint8_t* streamEnd, uint8_t* out,
                        uint8_t* outEnd)
      : in_(stream), inEnd_(streamEnd), outStart_(out), out_(out), outEnd_(outEnd) {}

  // Runs to the end code; false on any malformed code.
  bool Run() {
    using namespace format;
    uint32_t lastDistance = kInitialLastDistance;
    uint32_t indexWidth = kInitialIndexWidth;
    uint32_t literalWidth = 0;  // 0: not set yet
    uint32_t literalBase = 0;
    while (ok_) {
      if (Bit()) {
        if (literalWidth == 0) return false;
        Put(uint8_t(Bits(literalWidth) + literalBase));
      } else if (Bit()) {
        uint32_t g = Gamma();
        if (g == 2) {
          Copy(lastDistance, Gamma());
          continue;
        }
        // Gamma gives the high part and indexWidth plain bits the low part. With g one above
        // kFirstLongMatchGamma, a width of 8 and low bits of 5, the distance is 256 + 5 = 261.
        uint64_t high = uint64_t(g - kFirstLongMatchGamma) << indexWidth;
        uint64_t distance = high | Bits(indexWidth);
        if (distance > UINT32_MAX) return false;
        lastDistance = uint32_t(distance);
        uint64_t length = uint64_t(Gamma()) + LongMatchLengthBonus(lastDistance);
        if (length > UINT32_MAX) return false;
        Copy(lastDistance, uint32_t(length));
      } else if (!Bit()) {
        uint32_t distance = Bits(kShortDistanceBits);
        uint32_t n = Bits(kShortLengthBits);
        if (distance != 0) {
          lastDistance = distance;
          Copy(distance, n + kShortLengthBase);
        } else if (n == 0) {
          // An exhausted stream reads as zeros and so looks like this end code; returning ok_
          // tells the two apart.
          return ok_;
        } else {
          // Here n is at least 1, so the new width is read from four bits or more.
          indexWidth = Bits(n + 3);
          if (indexWidth == 0 || indexWidth > kMaxIndexWidth) return false;
        }
      } else {
        uint32_t v = Bits(kNearCopyBits);
        if (v == 1) {
          Put(0);
        } else if (v >= 2) {
          // Leaves lastDistance as it was, unlike the short and long matches.
          Copy(v - 1, 1);
        } else if (Bit()) {
          do {
            for (uint32_t i = 0; i < kRawRunBytes; ++i) Put(uint8_t(Bits(8)));
          } while (Bit());
        } else {
          literalWidth = 7 + Bit();
          // Seven-bit literals are offsets from this base: with base 32, a read value of 65 gives
          // byte 97.
          literalBase = literalWidth == 8 ? 0 : Bits(8);
        }
      }
    }
    return false;
  }

  size_t Written() const { return size_t(out_ - outStart_); }

 private:
  uint32_t Bit() {
    uint32_t bit = register_ >> 31;
    register_ <<= 1;
    // The lowest set bit is a marker below the unread bits. Zero after the shift means that the
    // bit just taken was the marker, so a new word is loaded, its top bit returned and a new
    // marker put under the other 31. When no word is left the register stays zero, so later calls
    // fail too.
    if (register_ != 0) return bit;
    if (inEnd_ - in_ < 4) {
      ok_ = false;
      return 0;
    }
    uint32_t word = format::ReadLe32(in_);
    in_ += 4;
    register_ = (word << 1) | 1;
    return word >> 31;
  }

  uint32_t Bits(uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) value = (value << 1) | Bit();
    return value;
  }

  // Value bits alternate with continuation bits after an implied leading 1, so the smallest result
  // is 2. The bits 0, 1, 1, 0 give 2, go on, give 5, stop.
  uint32_t Gamma() {
    uint32_t value = 1;
    do {
      // Another doubling would overflow 32 bits.
      if (value >= 0x80000000u) {
        ok_ = false;
        return 0;
      }
      value = 2 * value + Bit();
    } while (Bit() && ok_);
    return value;
  }

  void Put(uint8_t byte) {
    if (!ok_) return;
    if (out_ == outEnd_) {
      ok_ = false;
      return;
    }
    *out_++ = byte;
  }

  // Forwards, byte by byte, so that an overlapping copy repeats its source.
  void Copy(uint32_t distance, uint32_t length) {
    if (!ok_) return;
    // Checked before the first byte is written, so a bad copy leaves no partial output.
    if (distance == 0 || distance > Written() || length > size_t(outEnd_ - out_)) {
      ok_ = false;
      return;
    }
    for (uint32_t i = 0; i < length; ++i, ++out_) *out_ = out_[-ptrdiff_t(distance)];
  }

  const uint8_t* in_;
  const uint8_t* const inEnd_;
  uint8_t* const outStart_;
  uint8_t* out_;
  uint8_t* const outEnd_;
  uint32_t register_ = format::kBitRegisterEmpty;
  bool ok_ = true;
};

// The same contract as UnpackBlock.
inline uint32_t UnpackBlockReference(const uint8_t* block, size_t blockLength,
                                     uint8_t* destination, size_t capacity) {
  uint32_t unpackedSize = 0;
  if (destination == nullptr || !BlockUnpackedSize(block, blockLength, &unpackedSize) ||
      capacity < unpackedSize) {
    return 0;
  }
  // The output ends at the size the header states, not at capacity, so a stream that produces more
  // fails even when there is room.
  ReferenceBlockDecoder decoder(block + format::kBlockHeaderSize, block + blockLength,
                                destination, destination + unpackedSize);
  if (!decoder.Run()) return 0;
  uint32_t written = uint32_t(decoder.Written());
  uint32_t stored = format::ReadLe32(block + format::kBlockChecksumOffset);
  // A stored 0 skips both the size and the checksum comparison; the count returned may then be
  // below unpackedSize.
  if (stored != 0 && (written != unpackedSize || BlockChecksum(destination, written) != stored)) {
    return 0;
  }
  return written;
}

}  // namespace quorvel::reference
