// Payload (builder side): what each code of a block's stream costs in bits,
// so that the encoder's parsers can choose the cheapest way to say the same
// bytes. Mirrors the decoder's codes; see block_reference_decoder.h.
#pragma once
#include <cstdint>

#include "payload/pack_format.h"

namespace quorvel::block_costs {

constexpr uint32_t kZeroByte = 3 + 4;       // 0 0 1, v = 1
constexpr uint32_t kNearCopy = 3 + 4;       // 0 0 1, v = distance + 1
constexpr uint32_t kShortMatch = 3 + 7 + 2; // 0 0 0, distance, length - 2
constexpr uint32_t kEnd = 3 + 7 + 2;
constexpr uint32_t kRawRunStart = 3 + 4 + 1;
constexpr uint32_t kRawRunBody = 8 * format::kRawRunBytes + 1;  // bytes and the "more" bit
constexpr uint32_t kMaxNearDistance = 14;
constexpr uint32_t kMaxShortDistance = 127;
constexpr uint32_t kMinMatch = 2;
constexpr uint32_t kMaxShortLength = 5;

inline uint32_t Log2(uint32_t value) { return 31 - uint32_t(__builtin_clz(value)); }

// Gamma code of value >= 2.
inline uint32_t Gamma(uint32_t value) { return 2 * Log2(value); }

inline uint32_t Literal(uint32_t literalWidth) { return 1 + literalWidth; }

inline uint32_t RepeatMatch(uint32_t length) { return 2 + Gamma(2) + Gamma(length); }

// Only lengths of at least kMinMatch + the bonus can be said as a long match.
inline uint32_t MinLongLength(uint32_t distance) {
  return kMinMatch + format::LongMatchLengthBonus(distance);
}

inline uint32_t LongDistance(uint32_t distance, uint32_t indexWidth) {
  return 2 + Gamma((distance >> indexWidth) + format::kFirstLongMatchGamma) + indexWidth;
}

inline uint32_t LongMatch(uint32_t distance, uint32_t length, uint32_t indexWidth) {
  return LongDistance(distance, indexWidth) +
         Gamma(length - format::LongMatchLengthBonus(distance));
}

// The long matches' distances, counted so that their total cost at every
// index width comes from a table of 32 x 32 counts rather than a pass over
// them per width. A distance d of bit length b costs w + 2 + Gamma(x + 3)
// at width w, x = d >> w: 2 when w >= b, 4 when x is 1 to 3 (w = b - 2 or
// b - 1), and below that, with m = b - w, 2(m - 1) plus 2 more when
// x >= 2^m - 3, that is when 3 * 2^w >= 2^b - d: from the smallest such w,
// the distance's "step", on.
class LongDistanceCounts {
 public:
  void Add(uint32_t distance) {
    uint32_t bits = Log2(distance) + 1;
    uint64_t below = (uint64_t(1) << bits) - distance;  // 2^b - d, at least 1
    uint32_t step = 0;
    while ((uint64_t(3) << step) < below) ++step;
    ++counts_[bits][step];
  }

  uint64_t Cost(uint32_t indexWidth) const {
    uint64_t total = 0;
    for (uint32_t bits = 1; bits <= 32; ++bits) {
      for (uint32_t step = 0; step < 32; ++step) {
        uint64_t count = counts_[bits][step];
        if (count != 0) total += count * (2 + indexWidth + GammaOfHigh(bits, step, indexWidth));
      }
    }
    return total;
  }

 private:
  static uint32_t GammaOfHigh(uint32_t bits, uint32_t step, uint32_t indexWidth) {
    if (indexWidth >= bits) return 2;
    if (indexWidth + 2 >= bits) return 4;
    return 2 * (bits - indexWidth - 1) + (indexWidth >= step ? 2 : 0);
  }

  uint64_t counts_[33][32] = {};
};

inline uint32_t SetIndexWidth(uint32_t indexWidth) {
  return 3 + 7 + 2 + (indexWidth < 16 ? 4 : 5);
}

inline uint32_t SetLiteralWidth(uint32_t literalWidth) {
  return 3 + 4 + 1 + 1 + (literalWidth == 7 ? 8 : 0);
}

}  // namespace quorvel::block_costs
