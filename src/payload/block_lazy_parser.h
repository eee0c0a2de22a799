// Payload (builder side): the fast parser of the block encoder, for the low
// levels: at each position the best of the hash-chain matches, the repeat of
// the last distance and the nearest byte pair, scored by bits saved against
// literals, with one step of lazy evaluation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "payload/block_parser.h"

namespace quorvel {

struct LazyParseSettings {
  uint32_t maxChain;    // earlier positions one search looks at
  uint32_t niceLength;  // a match this long ends the search
};

std::unique_ptr<BlockParser> MakeLazyParser(const uint8_t* data, size_t size,
                                            const BlockParseStart& from, LiteralMode mode,
                                            const LazyParseSettings& settings);

}  // namespace quorvel
