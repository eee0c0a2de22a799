// Payload (builder side): what the block encoder asks of a parser: the
// tokens of the input stretch by stretch, so that only one stretch's tokens
// are held at a time however large the input. The tokens do not depend on
// how the input is cut into stretches.
#pragma once
#include <cstddef>
#include <vector>

#include "payload/block_tokens.h"

namespace quorvel {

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
