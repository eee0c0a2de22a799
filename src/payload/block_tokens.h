// Payload (builder side): the codes of a block's stream as the encoder's
// parsers produce them (one token per code), the literal mode of a block,
// and what each token costs in bits.
#pragma once
#include <cstddef>
#include <cstdint>

#include "payload/block_code_costs.h"

namespace quorvel {

struct BlockToken {
  enum Kind : uint8_t { kLiteral, kZero, kNear, kShort, kRepeat, kLong, kRaw };
  Kind kind;
  uint32_t length;    // bytes produced
  uint32_t distance;  // for copies
};

struct LiteralMode {
  uint32_t width = 8;
  uint32_t base = 0;
};

// The cheapest single-byte code at `pos`.
inline BlockToken SingleByte(const uint8_t* data, size_t pos) {
  if (data[pos] == 0) return {BlockToken::kZero, 1, 0};
  for (uint32_t d = 1; d <= block_costs::kMaxNearDistance && d <= pos; ++d) {
    if (data[pos - d] == data[pos]) return {BlockToken::kNear, 1, d};
  }
  return {BlockToken::kLiteral, 1, 0};
}

inline uint32_t TokenCost(const BlockToken& token, const LiteralMode& mode, uint32_t indexWidth) {
  namespace costs = block_costs;
  switch (token.kind) {
    case BlockToken::kLiteral: return costs::Literal(mode.width);
    case BlockToken::kZero: return costs::kZeroByte;
    case BlockToken::kNear: return costs::kNearCopy;
    case BlockToken::kShort: return costs::kShortMatch;
    case BlockToken::kRepeat: return costs::RepeatMatch(token.length);
    case BlockToken::kLong: return costs::LongMatch(token.distance, token.length, indexWidth);
    case BlockToken::kRaw: break;
  }
  return costs::kRawRunBody * (token.length / format::kRawRunBytes) + costs::kRawRunStart;
}

// Short and long matches set the distance that a repeat match reuses.
inline bool SetsLastDistance(const BlockToken& token) {
  return token.kind == BlockToken::kShort || token.kind == BlockToken::kLong;
}

}  // namespace quorvel
