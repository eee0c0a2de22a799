// Payload (builder side): what the block encoder asks of a parser: the
// tokens of its stretch of the input piece by piece, so that only one
// piece's tokens are held at a time. The tokens do not depend on how the
// stretch is cut into pieces.
#pragma once
#include <cstddef>
#include <vector>

#include "payload/block_tokens.h"

namespace quorvel {

// A last distance that no repeat match can use: at a stretch's start the
// decoder's last distance is what the stretches before left, which the
// stretch's parser must not depend on.
constexpr uint32_t kUnknownLastDistance = UINT32_MAX;

// Where a parser starts saying the input: the bytes before `start` are only
// looked back at (its match finder is primed with them), and the decoder's
// last distance there.
struct BlockParseStart {
  size_t start = 0;
  uint32_t lastDistance = format::kInitialLastDistance;
};

class BlockParser {
 public:
  virtual ~BlockParser() = default;
  // Appends the tokens that follow those of the last call, until they
  // cover the input up to `until` (or its end) or `out` holds `maxTokens`.
  virtual void ParseSome(size_t until, size_t maxTokens, std::vector<BlockToken>* out) = 0;
  // The input position the tokens so far end at.
  virtual size_t Parsed() const = 0;
};

}  // namespace quorvel
