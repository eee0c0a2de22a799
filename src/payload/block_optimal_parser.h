// Payload (builder side): the optimal parser of the block encoder, for the
// high levels. It finds the cheapest way in bits to say the input with the
// format's codes: a forward dynamic programme over the positions of a
// window, with the true cost of every literal, single-byte code, short,
// long and repeat match. Each position keeps its cheapest arrivals for a
// few different last distances, since the cheapest arrival is not always
// the one whose last distance makes the following repeat matches.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "payload/block_parser.h"

namespace quorvel {

constexpr uint32_t kMaxOptimalStates = 4;

struct OptimalParseSettings {
  uint32_t depth;       // match-finder tree nodes visited per position
  uint32_t niceLength;  // a match this long is taken at once
  uint32_t indexWidth;  // with which long matches are priced
  size_t maxWindow;     // farthest distance looked at (a power of two)
  uint32_t states;      // arrivals kept per position, 1 to kMaxOptimalStates
};

std::unique_ptr<BlockParser> MakeOptimalParser(const uint8_t* data, size_t size,
                                               const BlockParseStart& from, LiteralMode mode,
                                               const OptimalParseSettings& settings);

}  // namespace quorvel
