// Payload (builder side): MakeOptimalParser. The input is parsed window by
// window (kWindow positions): every position's cheapest arrivals are known once all
// positions before it have offered their codes, so the window's end has its
// cheapest path, which is traced back and emitted. A match of the nice
// length ends the window early and is taken whole.
//
// A position keeps up to `states` arrivals, each the cheapest with its own
// last distance. Matches leave their own distance whatever came before, so
// only the cheapest arrival offers them; single bytes and repeat matches
// keep or use the last distance, so every arrival offers those.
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

struct Arrival {
  uint32_t price;         // bits from the window's start
  uint32_t lastDistance;  // after the token
  uint32_t from;          // node the token starts at
  uint32_t fromState;     // which arrival of that node
  BlockToken token;       // the code that arrives here
};

class OptimalParser : public BlockParser {
 public:
  OptimalParser(const uint8_t* data, size_t size, LiteralMode mode,
                const OptimalParseSettings& settings)
      : data_(data), size_(size), mode_(mode), settings_(settings),
        states_(settings.states < 1                    ? 1
                : settings.states > kMaxOptimalStates ? kMaxOptimalStates
                                                       : settings.states),
        finder_(data, size, settings.depth, settings.niceLength, settings.maxWindow),
        lastPair_(65536, UINT32_MAX), nodeCount_(kWindow + settings.niceLength + 1),
        counts_(nodeCount_), dearest_(nodeCount_), arrivals_(nodeCount_ * states_) {}
  // Offers reach at most kWindow - 1 + niceLength - 1: the last node is free.

  void ParseSome(size_t until, size_t maxTokens, std::vector<BlockToken>* tokens) override {
    while (base_ < size_ && base_ < until && tokens->size() < maxTokens) {
      WindowEnd end = ParseWindow(lastDistance_);
      size_t at = end.node;
      uint32_t state = Cheapest(at);
      lastDistance_ = Slot(at, state).lastDistance;
      size_t first = tokens->size();
      while (at != 0) {
        const Arrival& arrival = Slot(at, state);
        tokens->push_back(arrival.token);
        at = arrival.from;
        state = arrival.fromState;
      }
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

  Arrival& Slot(size_t node, uint32_t state) { return arrivals_[node * states_ + state]; }

  uint32_t Cheapest(size_t node) {
    uint32_t best = 0;
    for (uint32_t i = 1; i < counts_[node]; ++i) {
      if (Slot(node, i).price < Slot(node, best).price) best = i;
    }
    return best;
  }

  // Fills the nodes from base_, the window's start. Nodes are cleared only
  // as far as offers have reached, so that a window cut short by a long
  // match costs no more than its length.
  WindowEnd ParseWindow(uint32_t lastDistance) {
    size_t span = size_ - base_ < kWindow ? size_ - base_ : kWindow;
    counts_[0] = 1;
    dearest_[0] = 0;
    Slot(0, 0) = {0, lastDistance, 0, 0, {}};
    cleared_ = 1;
    BlockMatch matches[kMaxMatches];
    uint32_t repeatLengths[kMaxOptimalStates];
    for (size_t cur = 0; cur < span; ++cur) {
      size_t pos = base_ + cur;
      size_t left = size_ - pos;
      size_t count = finder_.FindAndInsert(pos, matches, kMaxMatches);
      uint32_t pairAt = NearestPair(pos);
      uint32_t cheapest = Cheapest(cur);

      // The tree tells lengths up to the nice length; repeats are looked at
      // as far, and a whole match taken at once is measured to its end.
      uint32_t reach = count > 0 ? matches[count - 1].length : 0;
      uint32_t repeatLimit = uint32_t(left < settings_.niceLength ? left : settings_.niceLength);
      uint32_t longestRepeat = 0;
      for (uint32_t i = 0; i < counts_[cur]; ++i) {
        uint32_t distance = Slot(cur, i).lastDistance;
        repeatLengths[i] = distance <= pos ? BlockMatchFinder::MatchLength(data_ + pos - distance,
                                                                           data_ + pos, repeatLimit)
                                           : 0;
        if (repeatLengths[i] > longestRepeat) longestRepeat = repeatLengths[i];
      }
      if (longestRepeat >= settings_.niceLength || reach >= settings_.niceLength) {
        return TakeWhole(cur, pos, cheapest, repeatLengths, count > 0 ? matches[count - 1] : BlockMatch{});
      }
      if (longestRepeat > reach) reach = longestRepeat;
      Clear(cur + (reach > costs::kMaxShortLength ? reach : costs::kMaxShortLength));

      BlockToken single = SingleByte(data_, pos);
      uint32_t singleCost = TokenCost(single, mode_, settings_.indexWidth);
      for (uint32_t i = 0; i < counts_[cur]; ++i) {
        const Arrival& from = Slot(cur, i);
        Arrive(cur + 1, from.price + singleCost, from.lastDistance, cur, i, single);
        for (uint32_t length = costs::kMinMatch; length <= repeatLengths[i]; ++length) {
          Arrive(cur + length, from.price + costs::RepeatMatch(length), from.lastDistance, cur, i,
                 {BlockToken::kRepeat, length, from.lastDistance});
        }
      }
      OfferShort(cur, cheapest, pos, pairAt, matches, count);
      OfferLong(cur, cheapest, matches, count);
    }
    return {span, span};
  }

  // Marks the nodes up to `last` unreached.
  void Clear(size_t last) {
    for (; cleared_ <= last; ++cleared_) counts_[cleared_] = 0;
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

  // The arrival joins the node's arrivals: it replaces the one with the
  // same last distance if cheaper, or else takes a free place, or else the
  // place of the dearest if cheaper than that. Most offers are dearer than
  // every arrival of a full node: the node's dearest price turns them away
  // without a look at its places.
  void Arrive(size_t node, uint32_t price, uint32_t lastDistance, size_t from, uint32_t fromState,
              const BlockToken& token) {
    uint32_t count = counts_[node];
    if (count == states_ && price >= dearest_[node]) return;
    Arrival* slots = &arrivals_[node * states_];
    uint32_t place = count;
    for (uint32_t i = 0; i < count; ++i) {
      if (slots[i].lastDistance == lastDistance) {
        if (price >= slots[i].price) return;
        place = i;
        break;
      }
    }
    if (place == states_) {
      for (place = 0; slots[place].price != dearest_[node]; ++place) {
      }
    }
    slots[place] = {price, lastDistance, uint32_t(from), fromState, token};
    if (place == count) counts_[node] = ++count;
    uint32_t dearest = 0;
    for (uint32_t i = 0; i < count; ++i) dearest = slots[i].price > dearest ? slots[i].price : dearest;
    dearest_[node] = dearest;
  }

  // A short match costs the same at every distance up to 127: the longest
  // one serves every length up to its own.
  void OfferShort(size_t cur, uint32_t state, size_t pos, uint32_t pairAt,
                  const BlockMatch* matches, size_t count) {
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
    uint32_t price = Slot(cur, state).price + costs::kShortMatch;
    for (uint32_t length = costs::kMinMatch; length <= best.length; ++length) {
      Arrive(cur + length, price, best.distance, cur, state, {BlockToken::kShort, length, best.distance});
    }
  }

  // Each match says the lengths that no nearer match could say as a long
  // match. (Offering every length at every distance, for the other last
  // distances it would leave, made the corpus no smaller.)
  void OfferLong(size_t cur, uint32_t state, const BlockMatch* matches, size_t count) {
    uint32_t start = Slot(cur, state).price;
    uint32_t said = 0;
    for (size_t i = 0; i < count; ++i) {
      const BlockMatch& m = matches[i];
      uint32_t bonus = format::LongMatchLengthBonus(m.distance);
      uint32_t from = costs::kMinMatch + bonus;
      if (from <= said) from = said + 1;
      uint32_t price = start + costs::LongDistance(m.distance, settings_.indexWidth);
      for (uint32_t length = from; length <= m.length; ++length) {
        Arrive(cur + length, price + costs::Gamma(length - bonus), m.distance, cur, state,
               {BlockToken::kLong, length, m.distance});
      }
      if (m.length >= costs::kMinMatch + bonus && m.length > said) said = m.length;
    }
  }

  // A match of the nice length: the window ends after it. The tree tells
  // lengths up to the nice length only; the match goes on as far as it can.
  // The longest repeat wins over a long match as long. Its node is the last
  // one, which no offer reaches.
  WindowEnd TakeWhole(size_t cur, size_t pos, uint32_t cheapest, const uint32_t* repeatLengths,
                      BlockMatch longest) {
    size_t left = size_ - pos;
    uint32_t most = uint32_t(left < kMaxLength ? left : kMaxLength);
    uint32_t state = cheapest;
    BlockToken token{BlockToken::kLong, 0, longest.distance};
    if (longest.length >= settings_.niceLength) {
      token.length = BlockMatchFinder::MatchLength(data_ + pos - longest.distance, data_ + pos, most);
    }
    for (uint32_t i = 0; i < counts_[cur]; ++i) {
      if (repeatLengths[i] < settings_.niceLength) continue;
      uint32_t distance = Slot(cur, i).lastDistance;
      uint32_t length = BlockMatchFinder::MatchLength(data_ + pos - distance, data_ + pos, most);
      if (length >= token.length) {
        token = {BlockToken::kRepeat, length, distance};
        state = i;
      }
    }
    for (size_t at = pos + 1; at < pos + token.length; ++at) {
      finder_.Skip(at);
      NearestPair(at);
    }
    size_t end = nodeCount_ - 1;
    counts_[end] = 1;
    Slot(end, 0) = {0, token.distance, uint32_t(cur), state, token};
    return {end, cur + token.length};
  }

  const uint8_t* data_;
  size_t size_;
  LiteralMode mode_;
  OptimalParseSettings settings_;
  uint32_t states_;
  BlockTreeMatchFinder finder_;
  std::vector<uint32_t> lastPair_;  // latest position of each byte pair
  size_t nodeCount_;
  std::vector<uint32_t> counts_;    // arrivals in use per node; 0: not reached
  std::vector<uint32_t> dearest_;   // the dearest price among them
  std::vector<Arrival> arrivals_;   // states_ places per node
  size_t cleared_ = 0;              // nodes from here on are not cleared yet
  size_t base_ = 0;
  uint32_t lastDistance_ = format::kInitialLastDistance;
};

}  // namespace

std::unique_ptr<BlockParser> MakeOptimalParser(const uint8_t* data, size_t size, LiteralMode mode,
                                               const OptimalParseSettings& settings) {
  return std::unique_ptr<BlockParser>(new OptimalParser(data, size, mode, settings));
}

}  // namespace quorvel
