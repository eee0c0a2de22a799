// Payload (builder side): the optimal parser of the block encoder, for the
// high levels. It finds the cheapest way in bits to say the input with the
// format's codes: a forward dynamic programme over the positions of a
// window, with the true cost of every literal, single-byte code, short,
// long and repeat match, and the last distance carried along each path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "payload/block_parser.h"

namespace quorvel {

struct OptimalParseSettings {
  uint32_t depth;       // match-finder tree nodes visited per position
  uint32_t niceLength;  // a match this long is taken at once
  uint32_t indexWidth;  // with which long matches are priced
  size_t maxWindow;     // farthest distance looked at (a power of two)
};

std::unique_ptr<BlockParser> MakeOptimalParser(const uint8_t* data, size_t size, LiteralMode mode,
                                               const OptimalParseSettings& settings);

}  // namespace quorvel
