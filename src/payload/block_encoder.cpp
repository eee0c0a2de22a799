// Payload (builder side): EncodeBlock turns bytes into one "JC" block. It
// chooses the literal width for the block, parses the input into codes
// (hash-chain matches with lazy evaluation), replaces stretches of literals by
// raw runs where that is shorter, picks the index width that suits the long
// matches found, and writes header and stream.
#include "payload/block_encoder.h"

#include "payload/block_bit_writer.h"
#include "payload/block_code_costs.h"
#include "payload/block_decoder.h"
#include "payload/block_match_finder.h"
#include "payload/pack_format.h"

namespace quorvel {
namespace {

namespace costs = block_costs;

struct Token {
  enum Kind : uint8_t { kLiteral, kZero, kNear, kShort, kRepeat, kLong, kRaw };
  Kind kind;
  uint32_t length;    // bytes produced
  uint32_t distance;  // for copies
};

struct LiteralMode {
  uint32_t width = 8;
  uint32_t base = 0;
};

// Width 7 when every byte but 0 (which has its own code) lies in one window
// of 128 values; it saves a bit per literal.
LiteralMode ChooseLiteralMode(const uint8_t* data, size_t size) {
  bool present[256] = {};
  for (size_t i = 0; i < size; ++i) present[data[i]] = true;
  for (uint32_t base = 0; base < 256; ++base) {
    bool fits = true;
    for (uint32_t value = 1; value < 256 && fits; ++value) {
      fits = !present[value] || uint8_t(value - base) < 128;
    }
    if (fits) return {7, base};
  }
  return {};
}

// The cheapest single-byte code at `pos`.
Token SingleByte(const uint8_t* data, size_t pos) {
  if (data[pos] == 0) return {Token::kZero, 1, 0};
  for (uint32_t d = 1; d <= costs::kMaxNearDistance && d <= pos; ++d) {
    if (data[pos - d] == data[pos]) return {Token::kNear, 1, d};
  }
  return {Token::kLiteral, 1, 0};
}

uint32_t SingleByteCost(const Token& token, const LiteralMode& mode) {
  return token.kind == Token::kLiteral ? costs::Literal(mode.width) : costs::kZeroByte;
}

class LazyParser {
 public:
  LazyParser(const uint8_t* data, size_t size, LiteralMode mode)
      : data_(data), size_(size), mode_(mode),
        finder_(data, size, kMaxChain, kNiceLength, kMaxLength), lastPair_(65536, UINT32_MAX) {}

  std::vector<Token> Parse() {
    std::vector<Token> tokens;
    size_t pos = 0;
    Scored next{};
    bool nextKnown = false;  // `next` is the best at `pos`: a single byte came before it
    while (pos < size_) {
      InsertUpTo(pos);
      Scored here = nextKnown ? next : Best(pos);
      nextKnown = false;
      if (here.gain > 0 && pos + 1 < size_) {
        // Lazy evaluation: a better match one byte later wins over this one.
        InsertUpTo(pos + 1);
        next = Best(pos + 1);
        if (next.gain > here.gain + int64_t(costs::Literal(mode_.width))) {
          here.gain = 0;
          nextKnown = true;
        }
      }
      Token token = here.gain > 0 ? here.token : SingleByte(data_, pos);
      if (token.kind == Token::kShort || token.kind == Token::kLong) lastDistance_ = token.distance;
      tokens.push_back(token);
      pos += token.length;
    }
    return tokens;
  }

 private:
  static constexpr uint32_t kMaxChain = 64;
  static constexpr uint32_t kNiceLength = 258;
  static constexpr uint32_t kMaxLength = 1u << 20;
  // Long matches are scored with the index width they most likely get.
  static constexpr uint32_t kScoringIndexWidth = 8;

  struct Scored {
    Token token;
    int64_t gain;  // bits saved against literals
  };

  void InsertUpTo(size_t end) {
    for (; inserted_ < end; ++inserted_) {
      finder_.Insert(inserted_);
      if (inserted_ + 2 <= size_) lastPair_[Pair(inserted_)] = uint32_t(inserted_);
    }
  }

  uint32_t Pair(size_t pos) const { return uint32_t(data_[pos]) << 8 | data_[pos + 1]; }

  Scored Consider(Scored best, Token token, uint32_t cost) const {
    int64_t gain = int64_t(token.length) * costs::Literal(mode_.width) - cost;
    if (gain > best.gain) return {token, gain};
    return best;
  }

  Scored Best(size_t pos) const {
    Scored best{{Token::kLiteral, 1, 0}, 0};
    size_t left = size_ - pos;
    if (left < costs::kMinMatch) return best;
    if (lastDistance_ <= pos) {
      uint32_t length = BlockMatchFinder::MatchLength(data_ + pos - lastDistance_, data_ + pos,
                                                      left < kMaxLength ? left : kMaxLength);
      if (length >= costs::kMinMatch) {
        best = Consider(best, {Token::kRepeat, length, lastDistance_}, costs::RepeatMatch(length));
      }
    }
    uint32_t pairAt = lastPair_[Pair(pos)];
    if (pairAt != UINT32_MAX && pos - pairAt <= costs::kMaxShortDistance) {
      uint32_t distance = uint32_t(pos - pairAt);
      uint32_t length = BlockMatchFinder::MatchLength(data_ + pairAt, data_ + pos,
                                                      left < costs::kMaxShortLength ? left : costs::kMaxShortLength);
      best = Consider(best, {Token::kShort, length, distance}, costs::kShortMatch);
    }
    BlockMatch matches[32];
    size_t count = finder_.Find(pos, matches, 32);
    for (size_t i = 0; i < count; ++i) {
      const BlockMatch& m = matches[i];
      if (m.distance <= costs::kMaxShortDistance) {
        uint32_t shortLength = m.length < costs::kMaxShortLength ? m.length : costs::kMaxShortLength;
        best = Consider(best, {Token::kShort, shortLength, m.distance}, costs::kShortMatch);
      }
      if (m.length >= costs::MinLongLength(m.distance)) {
        best = Consider(best, {Token::kLong, m.length, m.distance},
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
  uint32_t lastDistance_ = format::kInitialLastDistance;
  size_t inserted_ = 0;
};

uint32_t TokenCost(const Token& token, const LiteralMode& mode, uint32_t indexWidth) {
  switch (token.kind) {
    case Token::kLiteral: return costs::Literal(mode.width);
    case Token::kZero: return costs::kZeroByte;
    case Token::kNear: return costs::kNearCopy;
    case Token::kShort: return costs::kShortMatch;
    case Token::kRepeat: return costs::RepeatMatch(token.length);
    case Token::kLong: return costs::LongMatch(token.distance, token.length, indexWidth);
    case Token::kRaw: break;
  }
  return costs::kRawRunBody * (token.length / format::kRawRunBytes) + costs::kRawRunStart;
}

// Any 256 bytes whose codes cost more than a raw run become one; the part
// of a code that reaches past them is said byte by byte. A window slides
// over the codes so that the pass stays linear.
std::vector<Token> UseRawRuns(const std::vector<Token>& tokens, const uint8_t* data,
                              const LiteralMode& mode) {
  constexpr uint32_t kRun = format::kRawRunBytes;
  std::vector<Token> out;
  out.reserve(tokens.size());
  size_t pos = 0;          // input position of tokens[i]
  size_t j = 0;            // end of the window of codes [i, j)
  size_t covered = 0;      // bytes of the window
  uint64_t cost = 0;       // bits of the window
  size_t i = 0;
  while (i < tokens.size()) {
    if (j <= i) {  // an empty window, also after a run was taken
      j = i;
      covered = 0;
      cost = 0;
    }
    while (j < tokens.size() && covered < kRun) {
      covered += tokens[j].length;
      cost += TokenCost(tokens[j], mode, format::kInitialIndexWidth);
      ++j;
    }
    bool continues = !out.empty() && out.back().kind == Token::kRaw;
    uint64_t rawCost = costs::kRawRunBody + (continues ? 0 : costs::kRawRunStart);
    if (covered >= kRun && tokens[i].kind != Token::kRaw && rawCost < cost) {
      std::vector<Token> overhang;
      for (size_t at = pos + kRun; at < pos + covered; ++at) {
        overhang.push_back(SingleByte(data, at));
        rawCost += SingleByteCost(overhang.back(), mode);
      }
      if (rawCost < cost) {
        if (continues) {
          out.back().length += kRun;
        } else {
          out.push_back({Token::kRaw, kRun, 0});
        }
        out.insert(out.end(), overhang.begin(), overhang.end());
        pos += covered;
        i = j;
        continue;
      }
    }
    out.push_back(tokens[i]);
    if (j > i) {
      covered -= tokens[i].length;
      cost -= TokenCost(tokens[i], mode, format::kInitialIndexWidth);
    }
    pos += tokens[i].length;
    ++i;
  }
  return out;
}

// A repeat whose distance is no longer the last one (the match before it
// went into a raw run) is said another way.
std::vector<Token> ResolveRepeats(const std::vector<Token>& tokens, const uint8_t* data) {
  std::vector<Token> out;
  out.reserve(tokens.size());
  uint32_t lastDistance = format::kInitialLastDistance;
  size_t pos = 0;
  for (Token token : tokens) {
    if (token.kind == Token::kRepeat && token.distance != lastDistance) {
      if (token.distance <= costs::kMaxShortDistance && token.length <= costs::kMaxShortLength) {
        token.kind = Token::kShort;
      } else if (token.length >= costs::MinLongLength(token.distance)) {
        token.kind = Token::kLong;
      } else {
        for (size_t at = pos; at < pos + token.length; ++at) out.push_back(SingleByte(data, at));
        pos += token.length;
        continue;
      }
    }
    if (token.kind == Token::kShort || token.kind == Token::kLong) lastDistance = token.distance;
    out.push_back(token);
    pos += token.length;
  }
  return out;
}

// The index width that makes the long matches shortest, the cost of
// setting it included.
uint32_t ChooseIndexWidth(const std::vector<Token>& tokens) {
  uint32_t best = format::kInitialIndexWidth;
  uint64_t bestCost = UINT64_MAX;
  for (uint32_t width = 1; width <= format::kMaxIndexWidth; ++width) {
    uint64_t cost = width == format::kInitialIndexWidth ? 0 : costs::SetIndexWidth(width);
    for (const Token& token : tokens) {
      if (token.kind == Token::kLong) cost += costs::LongDistance(token.distance, width);
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = width;
    }
  }
  return best;
}

class StreamWriter {
 public:
  StreamWriter(std::vector<uint8_t>* out, const uint8_t* data) : bits_(out), data_(data) {}

  void SetLiteralWidth(const LiteralMode& mode) {
    bits_.PutBits(0b001, 3);
    bits_.PutBits(0, 4);
    bits_.PutBit(0);
    bits_.PutBit(mode.width == 8 ? 1 : 0);
    if (mode.width == 7) bits_.PutBits(mode.base, 8);
    mode_ = mode;
  }

  void SetIndexWidth(uint32_t width) {
    uint32_t fieldBits = width < 16 ? 4 : 5;
    bits_.PutBits(0b000, 3);
    bits_.PutBits(0, 7);
    bits_.PutBits(fieldBits - 3, 2);
    bits_.PutBits(width, fieldBits);
    indexWidth_ = width;
  }

  // `pos`: where in the input the token's bytes start.
  void Put(const Token& token, size_t pos) {
    switch (token.kind) {
      case Token::kLiteral:
        bits_.PutBit(1);
        bits_.PutBits(uint8_t(data_[pos] - mode_.base), mode_.width);
        break;
      case Token::kZero:
        bits_.PutBits(0b001, 3);
        bits_.PutBits(1, 4);
        break;
      case Token::kNear:
        bits_.PutBits(0b001, 3);
        bits_.PutBits(token.distance + 1, 4);
        break;
      case Token::kShort:
        bits_.PutBits(0b000, 3);
        bits_.PutBits(token.distance, 7);
        bits_.PutBits(token.length - costs::kMinMatch, 2);
        break;
      case Token::kRepeat:
        bits_.PutBits(0b01, 2);
        bits_.PutGamma(2);
        bits_.PutGamma(token.length);
        break;
      case Token::kLong:
        bits_.PutBits(0b01, 2);
        bits_.PutGamma((token.distance >> indexWidth_) + format::kFirstLongMatchGamma);
        bits_.PutBits(token.distance & ((1u << indexWidth_) - 1), indexWidth_);
        bits_.PutGamma(token.length - format::LongMatchLengthBonus(token.distance));
        break;
      case Token::kRaw:
        bits_.PutBits(0b001, 3);
        bits_.PutBits(0, 4);
        bits_.PutBit(1);
        for (uint32_t i = 0; i < token.length; ++i) {
          bits_.PutBits(data_[pos + i], 8);
          if ((i + 1) % format::kRawRunBytes == 0) bits_.PutBit(i + 1 < token.length ? 1 : 0);
        }
        break;
    }
  }

  void End() {
    bits_.PutBits(0, 3 + 7 + 2);
    bits_.Finish();
  }

 private:
  BlockBitWriter bits_;
  const uint8_t* data_;
  LiteralMode mode_;
  uint32_t indexWidth_ = format::kInitialIndexWidth;
};

}  // namespace

std::vector<uint8_t> EncodeBlock(const uint8_t* data, size_t size,
                                 const BlockEncodeOptions& options) {
  LiteralMode mode = ChooseLiteralMode(data, size);
  std::vector<Token> tokens =
      ResolveRepeats(UseRawRuns(LazyParser(data, size, mode).Parse(), data, mode), data);
  uint32_t indexWidth = ChooseIndexWidth(tokens);

  std::vector<uint8_t> block(format::kBlockHeaderSize);
  block[0] = format::kBlockMagic0;
  block[1] = format::kBlockMagic1;
  format::WriteLe32(block.data() + format::kBlockUnpackedSizeOffset, uint32_t(size));
  format::WriteLe32(block.data() + format::kBlockChecksumOffset,
                    options.checksum ? BlockChecksum(data, size) : 0);

  StreamWriter stream(&block, data);
  stream.SetLiteralWidth(mode);
  if (indexWidth != format::kInitialIndexWidth) stream.SetIndexWidth(indexWidth);
  size_t pos = 0;
  for (const Token& token : tokens) {
    stream.Put(token, pos);
    pos += token.length;
  }
  stream.End();
  if (options.neverRawSized && block.size() == size) block.resize(block.size() + format::kBlockWordSize);
  return block;
}

}  // namespace quorvel
