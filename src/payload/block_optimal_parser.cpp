// Payload (builder side): MakeOptimalParser. The input is parsed window by window
// (kWindow positions): every position's cheapest arrival is known once all
// positions before it have offered their codes, so the window's end has its
// cheapest path, which is traced back and emitted. A match of the nice
// length ends the window early and is taken whole.
#include "payload/block_optimal_parser.h"

#include <algorithm>

#include "payload/block_match_finder.h"
#include "payload/block_tree_match_finder.h"

namespace quorvel {
namespace {

namespace costs = block_costs;

constexpr size_t kWindow = 4096;
constexpr uint32_t kMaxLength = 1u << 20;
constexpr size_t kMaxMatches = 64;
constexpr uint32_t kUnreached = UINT32_MAX;

struct Node {
  uint32_t price;         // bits from the window's start
  uint32_t from;          // node the token starts at
  uint32_t lastDistance;  // after the token
  BlockToken token;       // the code that arrives here
};

class OptimalParser : public BlockParser {
 public:
  OptimalParser(const uint8_t* data, size_t size, LiteralMode mode,
                const OptimalParseSettings& settings)
      : data_(data), size_(size), mode_(mode), settings_(settings),
        finder_(data, size, settings.depth, settings.niceLength, settings.maxWindow),
        lastPair_(65536, UINT32_MAX), nodes_(kWindow + settings.niceLength + 1) {}
  // Offers reach at most kWindow - 1 + niceLength - 1: the last node is free.

  void ParseSome(size_t until, size_t maxTokens, std::vector<BlockToken>* tokens) override {
    while (base_ < size_ && base_ < until && tokens->size() < maxTokens) {
      WindowEnd end = ParseWindow(lastDistance_);
      lastDistance_ = nodes_[end.node].lastDistance;
      size_t first = tokens->size();
      for (size_t at = end.node; at != 0; at = nodes_[at].from) tokens->push_back(nodes_[at].token);
      std::reverse(tokens->begin() + first, tokens->end());
      base_ += end.bytes;
    }
  }

  size_t Parsed() const override { return base_; }

 private:
  struct WindowEnd {
    size_t node;   // where the path to trace back ends
    size_t bytes;  // what the path covers
  };

  // Fills nodes_ from base_, the window's start.
  WindowEnd ParseWindow(uint32_t lastDistance) {
    size_t span = size_ - base_ < kWindow ? size_ - base_ : kWindow;
    size_t reach = size_ - base_ < nodes_.size() - 1 ? size_ - base_ : nodes_.size() - 1;
    for (size_t i = 1; i <= reach; ++i) nodes_[i].price = kUnreached;
    nodes_[0] = {0, 0, lastDistance, {}};
    BlockMatch matches[kMaxMatches];
    for (size_t cur = 0; cur < span; ++cur) {
      size_t pos = base_ + cur;
      const Node node = nodes_[cur];
      size_t left = size_ - pos;
      size_t count = finder_.FindAndInsert(pos, matches, kMaxMatches);
      uint32_t pairAt = NearestPair(pos);

      uint32_t repeatLength = 0;
      if (node.lastDistance <= pos && left >= costs::kMinMatch) {
        repeatLength = BlockMatchFinder::MatchLength(data_ + pos - node.lastDistance, data_ + pos,
                                                     left < kMaxLength ? left : kMaxLength);
      }
      uint32_t longest = count > 0 ? matches[count - 1].length : 0;
      if (repeatLength >= settings_.niceLength || longest >= settings_.niceLength) {
        return TakeWhole(cur, pos, node, repeatLength, count > 0 ? matches[count - 1] : BlockMatch{});
      }

      Offer(cur, SingleByte(data_, pos));
      for (uint32_t length = costs::kMinMatch; length <= repeatLength; ++length) {
        Offer(cur, {BlockToken::kRepeat, length, node.lastDistance});
      }
      OfferShort(cur, pos, pairAt, matches, count);
      OfferLong(cur, matches, count);
    }
    return {span, span};
  }

  // The nearest earlier start of the byte pair at `pos`, UINT32_MAX when
  // none; then `pos` itself becomes the latest.
  uint32_t NearestPair(size_t pos) {
    if (pos + 2 > size_) return UINT32_MAX;
    uint32_t pair = uint32_t(data_[pos]) << 8 | data_[pos + 1];
    uint32_t at = lastPair_[pair];
    lastPair_[pair] = uint32_t(pos);
    return at;
  }

  void Offer(size_t cur, const BlockToken& token) {
    const Node& node = nodes_[cur];
    uint32_t price = node.price + TokenCost(token, mode_, settings_.indexWidth);
    Node& target = nodes_[cur + token.length];
    if (price < target.price) {
      target = {price, uint32_t(cur), SetsLastDistance(token) ? token.distance : node.lastDistance,
                token};
    }
  }

  // A short match costs the same at every distance up to 127: the longest
  // one serves every length up to its own.
  void OfferShort(size_t cur, size_t pos, uint32_t pairAt, const BlockMatch* matches,
                  size_t count) {
    size_t left = size_ - pos;
    size_t most = left < costs::kMaxShortLength ? left : costs::kMaxShortLength;
    BlockMatch best{0, 0};
    if (pairAt != UINT32_MAX && pos - pairAt <= costs::kMaxShortDistance) {
      best = {BlockMatchFinder::MatchLength(data_ + pairAt, data_ + pos, most),
              uint32_t(pos - pairAt)};
    }
    for (size_t i = 0; i < count; ++i) {
      uint32_t length = matches[i].length < most ? matches[i].length : uint32_t(most);
      if (matches[i].distance <= costs::kMaxShortDistance && length > best.length) {
        best = {length, matches[i].distance};
      }
    }
    for (uint32_t length = costs::kMinMatch; length <= best.length; ++length) {
      Offer(cur, {BlockToken::kShort, length, best.distance});
    }
  }

  // Each match says the lengths that no nearer match could say as a long match.
  void OfferLong(size_t cur, const BlockMatch* matches, size_t count) {
    uint32_t said = 0;
    for (size_t i = 0; i < count; ++i) {
      const BlockMatch& m = matches[i];
      uint32_t from = costs::MinLongLength(m.distance);
      if (from <= said) from = said + 1;
      for (uint32_t length = from; length <= m.length; ++length) {
        Offer(cur, {BlockToken::kLong, length, m.distance});
      }
      if (m.length >= costs::MinLongLength(m.distance) && m.length > said) said = m.length;
    }
  }

  // A match of the nice length: the window ends after it. The tree tells
  // lengths up to the nice length only; the match goes on as far as it can.
  // Its node is the last one, which no offer reaches.
  WindowEnd TakeWhole(size_t cur, size_t pos, const Node& node, uint32_t repeatLength,
                      BlockMatch longest) {
    size_t left = size_ - pos;
    size_t most = left < kMaxLength ? left : kMaxLength;
    BlockToken token{BlockToken::kRepeat, repeatLength, node.lastDistance};
    if (longest.length >= settings_.niceLength) {
      uint32_t length = BlockMatchFinder::MatchLength(data_ + pos - longest.distance, data_ + pos, most);
      if (length > repeatLength) token = {BlockToken::kLong, length, longest.distance};
    }
    for (size_t at = pos + 1; at < pos + token.length; ++at) {
      finder_.Skip(at);
      NearestPair(at);
    }
    size_t end = nodes_.size() - 1;
    nodes_[end] = {0, uint32_t(cur), SetsLastDistance(token) ? token.distance : node.lastDistance,
                   token};
    return {end, cur + token.length};
  }

  const uint8_t* data_;
  size_t size_;
  LiteralMode mode_;
  OptimalParseSettings settings_;
  BlockTreeMatchFinder finder_;
  std::vector<uint32_t> lastPair_;  // latest position of each byte pair
  std::vector<Node> nodes_;
  size_t base_ = 0;
  uint32_t lastDistance_ = format::kInitialLastDistance;
};

}  // namespace

std::unique_ptr<BlockParser> MakeOptimalParser(const uint8_t* data, size_t size, LiteralMode mode,
                                               const OptimalParseSettings& settings) {
  return std::unique_ptr<BlockParser>(new OptimalParser(data, size, mode, settings));
}

}  // namespace quorvel
