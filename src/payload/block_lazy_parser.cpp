// Payload (builder side): MakeLazyParser, the greedy parser with one step of lazy
// evaluation that the low encoder levels use.
#include "payload/block_lazy_parser.h"

#include "payload/block_match_finder.h"

namespace quorvel {
namespace {

namespace costs = block_costs;

// Turns the input into tokens in one forward pass, choosing at each position the candidate that
// saves the most bits against literals. Parse drives it: InsertUpTo feeds the match finder and the
// pair table, Best scores the candidates, and a single byte goes out first when the next position
// promises clearly more. A position is searched before it is itself inserted, so InsertUpTo stops
// just short of it. Parse updates the last distance as it emits tokens, and Best reads it to try a
// repeat match.
constexpr uint32_t kMaxLength = 1u << 20;
// Long matches are scored with the index width they most likely get.
constexpr uint32_t kScoringIndexWidth = 8;

class LazyParser : public BlockParser {
 public:
  // The positions before `from.start` go into the chains as the first
  // parse reaches them.
  LazyParser(const uint8_t* data, size_t size, const BlockParseStart& from, LiteralMode mode,
             const LazyParseSettings& settings)
      : data_(data), size_(size), mode_(mode),
        finder_(data, size, settings.maxChain, settings.niceLength, kMaxLength),
        lastPair_(65536, UINT32_MAX), lastDistance_(from.lastDistance), pos_(from.start) {}

  void ParseSome(size_t until, size_t maxTokens, std::vector<BlockToken>* tokens) override {
    if (until > size_) until = size_;
    while (pos_ < until && tokens->size() < maxTokens) {
      InsertUpTo(pos_);
      Scored here = nextKnown_ ? next_ : Best(pos_);
      nextKnown_ = false;
      if (here.gain > 0 && pos_ + 1 < size_) {
        // Lazy evaluation: a better match one byte later wins over this one.
        InsertUpTo(pos_ + 1);
        next_ = Best(pos_ + 1);
        if (next_.gain > here.gain + int64_t(costs::Literal(mode_.width))) {
          here.gain = 0;
          nextKnown_ = true;
        }
      }
      BlockToken token = here.gain > 0 ? here.token : SingleByte(data_, pos_);
      if (SetsLastDistance(token)) lastDistance_ = token.distance;
      tokens->push_back(token);
      pos_ += token.length;
    }
  }

  size_t Parsed() const override { return pos_; }

 private:
  struct Scored {
    BlockToken token;
    int64_t gain;  // bits saved against literals
  };

  void InsertUpTo(size_t end) {
    // Also catches up on the positions inside a match just emitted, so later searches can find
    // them.
    for (; inserted_ < end; ++inserted_) {
      finder_.Insert(inserted_);
      if (inserted_ + 2 <= size_) lastPair_[Pair(inserted_)] = uint32_t(inserted_);
    }
  }

  uint32_t Pair(size_t pos) const { return uint32_t(data_[pos]) << 8 | data_[pos + 1]; }

  Scored Consider(Scored best, BlockToken token, uint32_t cost) const {
    int64_t gain = int64_t(token.length) * costs::Literal(mode_.width) - cost;
    // On a tie the earlier candidate stays, and one that saves nothing cannot replace the starting
    // literal of gain 0.
    if (gain > best.gain) return {token, gain};
    return best;
  }

  Scored Best(size_t pos) const {
    Scored best{{BlockToken::kLiteral, 1, 0}, 0};
    size_t left = size_ - pos;
    if (left < costs::kMinMatch) return best;
    if (lastDistance_ <= pos) {
      uint32_t length = BlockMatchFinder::MatchLength(data_ + pos - lastDistance_, data_ + pos,
                                                      left < kMaxLength ? left : kMaxLength);
      if (length >= costs::kMinMatch) {
        best = Consider(best, {BlockToken::kRepeat, length, lastDistance_},
                        costs::RepeatMatch(length));
      }
    }
    // The finder reports matches of three bytes or more; two-byte matches come from this table.
    uint32_t pairAt = lastPair_[Pair(pos)];
    if (pairAt != UINT32_MAX && pos - pairAt <= costs::kMaxShortDistance) {
      uint32_t distance = uint32_t(pos - pairAt);
      uint32_t length = BlockMatchFinder::MatchLength(
          data_ + pairAt, data_ + pos, left < costs::kMaxShortLength ? left : costs::kMaxShortLength);
      best = Consider(best, {BlockToken::kShort, length, distance}, costs::kShortMatch);
    }
    BlockMatch matches[32];
    size_t count = finder_.Find(pos, matches, 32);
    for (size_t i = 0; i < count; ++i) {
      const BlockMatch& m = matches[i];
      if (m.distance <= costs::kMaxShortDistance) {
        // A match too long for the short code still competes, cut to the longest length that code
        // can say.
        uint32_t shortLength = m.length < costs::kMaxShortLength ? m.length : costs::kMaxShortLength;
        best = Consider(best, {BlockToken::kShort, shortLength, m.distance}, costs::kShortMatch);
      }
      if (m.length >= costs::MinLongLength(m.distance)) {
        best = Consider(best, {BlockToken::kLong, m.length, m.distance},
                        costs::LongMatch(m.distance, m.length, kScoringIndexWidth));
      }
    }
    return best;
  }

  const uint8_t* data_;
  size_t size_;
  LiteralMode mode_;
  BlockMatchFinder finder_;
  std::vector<uint32_t> lastPair_;  // latest position of each byte pair
  uint32_t lastDistance_;  // kUnknownLastDistance is never <= a position
  size_t inserted_ = 0;
  size_t pos_;
  Scored next_{};
  bool nextKnown_ = false;  // `next_` is the best at `pos_`: a single byte came before it
};

}  // namespace

std::unique_ptr<BlockParser> MakeLazyParser(const uint8_t* data, size_t size,
                                            const BlockParseStart& from, LiteralMode mode,
                                            const LazyParseSettings& settings) {
  return std::unique_ptr<BlockParser>(new LazyParser(data, size, from, mode, settings));
}

}  // namespace quorvel
