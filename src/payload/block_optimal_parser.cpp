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
#include <iterator>

#include "payload/block_match_finder.h"
#include "payload/block_tree_match_finder.h"

namespace quorvel {
namespace {

namespace costs = block_costs;

constexpr size_t kWindow = 4096;
constexpr uint32_t kMaxLength = 1u << 20;
constexpr size_t kMaxMatches = 64;
constexpr uint32_t kUnreached = UINT32_MAX / 2;
constexpr uint32_t kMaxNiceLength = 4096;
// An arrival this much dearer than a node's cheapest is not kept for its
// last distance: a repeat seldom wins back more (a wider margin made the
// corpus no smaller, and costs time).
constexpr uint32_t kMargin = 24;
constexpr size_t kPairAhead = 8;  // positions the pair table is fetched ahead

// A position's arrivals, one cache line: place i holds the cheapest
// arrival found so far with last distance lastDistance[i]. The places from
// `count` on are free, whatever they hold. The code that arrives
// is kept in a few bits: its length is the distance between the nodes (the
// whole match at a window's end keeps its own), and the distance of a
// match or repeat is the last distance it leaves.
struct alignas(64) Node {
  uint32_t count;          // places in use; 0: not reached
  uint32_t cheapestPlace;
  uint32_t cheapest;       // price of the cheapest place
  uint32_t dearest;        // price of the dearest place, once all are in use
  uint32_t price[kMaxOptimalStates];         // bits from the window's start
  uint32_t lastDistance[kMaxOptimalStates];  // after the code
  uint32_t link[kMaxOptimalStates];  // from-node | from-place << 16 | kind << 18 | near << 21
};
static_assert(sizeof(Node) == 64, "a node is one cache line");

constexpr uint32_t kLinkStateShift = 16;
constexpr uint32_t kLinkKindShift = 18;
constexpr uint32_t kLinkNearShift = 21;

inline uint32_t Link(size_t from, uint32_t fromState, BlockToken::Kind kind, uint32_t near = 0) {
  return uint32_t(from) | fromState << kLinkStateShift | uint32_t(kind) << kLinkKindShift |
         near << kLinkNearShift;
}
inline uint32_t LinkFrom(uint32_t link) { return link & ((1u << kLinkStateShift) - 1); }
inline uint32_t LinkState(uint32_t link) { return (link >> kLinkStateShift) & 3; }
inline BlockToken::Kind LinkKind(uint32_t link) {
  return BlockToken::Kind((link >> kLinkKindShift) & 7);
}

class OptimalParser : public BlockParser {
 public:
  // The positions before `from.start` go into the tree and the tables of
  // recent bytes at once.
  OptimalParser(const uint8_t* data, size_t size, const BlockParseStart& from, LiteralMode mode,
                const OptimalParseSettings& settings)
      : data_(data), size_(size), mode_(mode), settings_(Bounded(settings)),
        states_(settings_.states),
        finder_(data, size, settings_.depth, settings_.niceLength, settings_.maxWindow),
        lastPair_(65536, UINT32_MAX), nodeCount_(kWindow + settings_.niceLength + 1),
        nodes_(nodeCount_), base_(from.start), lastDistance_(from.lastDistance) {
    std::fill(std::begin(lastByte_), std::end(lastByte_), UINT32_MAX);
    for (size_t pos = 0; pos < from.start; ++pos) {
      finder_.Skip(pos);
      Note(pos);
    }
  }
  // Offers reach at most kWindow - 1 + niceLength - 1: the last node is free.
  static_assert(kWindow + kMaxNiceLength < (1u << kLinkStateShift), "node index fits the link");
  static_assert(kMaxOptimalStates <= 4, "arrival index fits the link");

  void ParseSome(size_t until, size_t maxTokens, std::vector<BlockToken>* tokens) override {
    while (base_ < size_ && base_ < until && tokens->size() < maxTokens) {
      WindowEnd end = ParseWindow(lastDistance_);
      size_t at = end.node;
      uint32_t place = nodes_[at].cheapestPlace;
      lastDistance_ = nodes_[at].lastDistance[place];
      size_t first = tokens->size();
      while (at != 0) {
        uint32_t link = nodes_[at].link[place];
        tokens->push_back(TokenOf(at, link, nodes_[at].lastDistance[place]));
        at = LinkFrom(link);
        place = LinkState(link);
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

  static OptimalParseSettings Bounded(OptimalParseSettings settings) {
    settings.states = std::min(std::max(settings.states, 1u), kMaxOptimalStates);
    settings.niceLength = std::min(std::max(settings.niceLength, costs::kMaxShortLength + 1),
                                   kMaxNiceLength);
    return settings;
  }

  BlockToken TokenOf(size_t node, uint32_t link, uint32_t lastDistance) const {
    BlockToken::Kind kind = LinkKind(link);
    uint32_t length = node == nodeCount_ - 1 ? wholeLength_ : uint32_t(node - LinkFrom(link));
    uint32_t distance = kind == BlockToken::kNear ? link >> kLinkNearShift
                        : kind == BlockToken::kShort || kind == BlockToken::kLong ||
                                kind == BlockToken::kRepeat
                            ? lastDistance
                            : 0;
    return {kind, length, distance};
  }

  // The only arrival of `node`.
  void Start(size_t node, uint32_t lastDistance, uint32_t link) {
    nodes_[node] = {1, 0, 0, 0, {}, {lastDistance}, {link}};
  }

  // Fills the nodes from base_, the window's start. Nodes are cleared only
  // as far as offers have reached, so that a window cut short by a long
  // match costs no more than its length.
  WindowEnd ParseWindow(uint32_t lastDistance) {
    size_t span = size_ - base_ < kWindow ? size_ - base_ : kWindow;
    Start(0, lastDistance, 0);
    cleared_ = 1;
    BlockMatch matches[kMaxMatches];
    uint32_t repeatLengths[kMaxOptimalStates];
    for (size_t cur = 0; cur < span; ++cur) {
      size_t pos = base_ + cur;
      size_t left = size_ - pos;
      size_t count = finder_.FindAndInsert(pos, matches, kMaxMatches);
      Recent recent = Note(pos);
      const Node& node = nodes_[cur];
      uint32_t cheapest = node.cheapestPlace;

      // The tree tells lengths up to the nice length; repeats are looked at
      // as far, and a whole match taken at once is measured to its end.
      uint32_t reach = count > 0 ? matches[count - 1].length : 0;
      uint32_t repeatLimit = uint32_t(left < settings_.niceLength ? left : settings_.niceLength);
      uint32_t longestRepeat = 0;
      for (uint32_t i = 0; i < node.count; ++i) {
        uint32_t distance = node.lastDistance[i];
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

      const BlockToken& single = recent.single;
      uint32_t singleCost = TokenCost(single, mode_, settings_.indexWidth);
      uint32_t singleLink =
          Link(cur, 0, single.kind, single.kind == BlockToken::kNear ? single.distance : 0);
      for (uint32_t i = 0; i < node.count; ++i) {
        uint32_t price = node.price[i], distance = node.lastDistance[i];
        Arrive(cur + 1, price + singleCost, distance, singleLink | i << kLinkStateShift);
        if (Continues(cur, node.link[i], repeatLengths[i])) continue;
        uint32_t repeatLink = Link(cur, i, BlockToken::kRepeat);
        for (uint32_t length = costs::kMinMatch; length <= repeatLengths[i]; ++length) {
          Arrive(cur + length, price + costs::RepeatMatch(length), distance, repeatLink);
        }
      }
      OfferShort(cur, cheapest, pos, recent.pairAt, matches, count);
      OfferLong(cur, cheapest, matches, count);
    }
    return {span, span};
  }

  // Whether a repeat of `length` bytes at `cur` only goes on with the long
  // or repeat match that `link` arrived with: then that match offered the
  // same bytes in one code, which costs less (a gamma number of the sum
  // is shorter than two), as long as the sum is within what it offered.
  bool Continues(size_t cur, uint32_t link, uint32_t length) const {
    BlockToken::Kind kind = LinkKind(link);
    return (kind == BlockToken::kLong || kind == BlockToken::kRepeat) &&
           cur - LinkFrom(link) + length <= settings_.niceLength;
  }

  // Marks the nodes up to `last` unreached.
  void Clear(size_t last) {
    for (; cleared_ <= last; ++cleared_) {
      Node& node = nodes_[cleared_];
      node.count = 0;
      node.cheapestPlace = 0;
      node.cheapest = kUnreached;
    }
  }

  // What the bytes before `pos` offer there: the nearest earlier start of
  // its byte pair (UINT32_MAX when none) and its cheapest single-byte code,
  // as SingleByte finds it but from the latest position of each byte value.
  // Then `pos` itself becomes the latest of both. Every position comes
  // here once, in order.
  struct Recent {
    uint32_t pairAt;
    BlockToken single;
  };
  Recent Note(size_t pos) {
    uint8_t byte = data_[pos];
    uint32_t seen = lastByte_[byte];
    lastByte_[byte] = uint32_t(pos);
    BlockToken single{BlockToken::kLiteral, 1, 0};
    if (byte == 0) {
      single.kind = BlockToken::kZero;
    } else if (seen != UINT32_MAX && pos - seen <= costs::kMaxNearDistance) {
      single = {BlockToken::kNear, 1, uint32_t(pos - seen)};
    }
    return {NearestPair(pos), single};
  }

  // The nearest earlier start of the byte pair at `pos`, UINT32_MAX when
  // none; then `pos` itself becomes the latest.
  uint32_t NearestPair(size_t pos) {
    if (pos + 2 > size_) return UINT32_MAX;
    // The table is larger than the first-level cache: fetched ahead.
    if (pos + kPairAhead + 2 <= size_) {
      __builtin_prefetch(&lastPair_[uint32_t(data_[pos + kPairAhead]) << 8 | data_[pos + kPairAhead + 1]]);
    }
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
  void Arrive(size_t at, uint32_t price, uint32_t lastDistance, uint32_t link) {
    Node& node = nodes_[at];
    if (node.count == states_ ? price >= node.dearest : price >= node.cheapest + kMargin) return;
    // Most offers that get this far bring the cheapest place's last
    // distance: that place is looked at first.
    uint32_t place = node.cheapestPlace;
    if (node.lastDistance[place] != lastDistance) {
      for (place = 0; place < node.count && node.lastDistance[place] != lastDistance; ++place) {
      }
    }
    if (place < node.count) {
      if (price >= node.price[place]) return;
    } else if (node.count < states_) {
      place = node.count++;
    } else {
      for (place = 0; node.price[place] != node.dearest; ++place) {
      }
    }
    node.price[place] = price;
    node.lastDistance[place] = lastDistance;
    node.link[place] = link;
    // The arrival replaced a dearer one, if any: the cheapest can only
    // fall to it. The dearest matters only to a full node.
    if (price < node.cheapest) {
      node.cheapest = price;
      node.cheapestPlace = place;
    }
    if (node.count == states_) {
      uint32_t dearest = 0;
      for (uint32_t i = 0; i < states_; ++i) {
        dearest = node.price[i] > dearest ? node.price[i] : dearest;
      }
      node.dearest = dearest;
    }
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
    uint32_t price = nodes_[cur].price[state] + costs::kShortMatch;
    uint32_t link = Link(cur, state, BlockToken::kShort);
    for (uint32_t length = costs::kMinMatch; length <= best.length; ++length) {
      Arrive(cur + length, price, best.distance, link);
    }
  }

  // Each match says the lengths that no nearer match could say as a long
  // match. (Offering every length at every distance, for the other last
  // distances it would leave, made the corpus no smaller.)
  // A match that goes on with the one the arrival came with is left out
  // (see Continues).
  void OfferLong(size_t cur, uint32_t state, const BlockMatch* matches, size_t count) {
    const Node& node = nodes_[cur];
    uint32_t start = node.price[state];
    uint32_t link = Link(cur, state, BlockToken::kLong);
    uint32_t said = 0;
    for (size_t i = 0; i < count; ++i) {
      const BlockMatch& m = matches[i];
      uint32_t bonus = format::LongMatchLengthBonus(m.distance);
      uint32_t from = costs::kMinMatch + bonus;
      if (m.distance == node.lastDistance[state] && Continues(cur, node.link[state], m.length)) {
        if (m.length >= from && m.length > said) said = m.length;
        continue;
      }
      if (from <= said) from = said + 1;
      uint32_t price = start + costs::LongDistance(m.distance, settings_.indexWidth);
      for (uint32_t length = from; length <= m.length; ++length) {
        Arrive(cur + length, price + costs::Gamma(length - bonus), m.distance, link);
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
    for (uint32_t i = 0; i < nodes_[cur].count; ++i) {
      if (repeatLengths[i] < settings_.niceLength) continue;
      uint32_t distance = nodes_[cur].lastDistance[i];
      uint32_t length = BlockMatchFinder::MatchLength(data_ + pos - distance, data_ + pos, most);
      if (length >= token.length) {
        token = {BlockToken::kRepeat, length, distance};
        state = i;
      }
    }
    for (size_t at = pos + 1; at < pos + token.length; ++at) {
      finder_.Skip(at);
      Note(at);
    }
    size_t end = nodeCount_ - 1;
    Start(end, token.distance, Link(cur, state, token.kind));
    wholeLength_ = token.length;
    return {end, cur + token.length};
  }

  const uint8_t* data_;
  size_t size_;
  LiteralMode mode_;
  OptimalParseSettings settings_;
  uint32_t states_;
  BlockTreeMatchFinder finder_;
  std::vector<uint32_t> lastPair_;  // latest position of each byte pair
  uint32_t lastByte_[256];          // and of each byte value
  size_t nodeCount_;
  std::vector<Node> nodes_;
  uint32_t wholeLength_ = 0;        // of the match that ends the window at the last node
  size_t cleared_ = 0;              // nodes from here on are not cleared yet
  size_t base_;
  uint32_t lastDistance_;  // kUnknownLastDistance is never <= a position
};

}  // namespace

std::unique_ptr<BlockParser> MakeOptimalParser(const uint8_t* data, size_t size,
                                               const BlockParseStart& from, LiteralMode mode,
                                               const OptimalParseSettings& settings) {
  return std::unique_ptr<BlockParser>(new OptimalParser(data, size, from, mode, settings));
}

}  // namespace quorvel
