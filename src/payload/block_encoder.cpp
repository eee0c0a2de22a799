// Payload (builder side): EncodeBlock turns bytes into one "JC" block. It
// chooses the literal width for the block, parses the input into codes (the
// level picks the lazy or the optimal parser), replaces stretches of
// literals by raw runs where that is shorter, picks the index width that
// suits the long matches found, and writes header and stream.
#include "payload/block_encoder.h"

#include "payload/block_bit_writer.h"
#include "payload/block_code_costs.h"
#include "payload/block_decoder.h"
#include "payload/block_lazy_parser.h"
#include "payload/block_optimal_parser.h"
#include "payload/block_tokens.h"
#include "payload/pack_format.h"

namespace quorvel {
namespace {

namespace costs = block_costs;

using Token = BlockToken;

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

uint32_t SingleByteCost(const Token& token, const LiteralMode& mode) {
  return TokenCost(token, mode, format::kInitialIndexWidth);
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

// What each level does: 1 to 3 the lazy parser with longer chains, 4 to 9
// the optimal parser with deeper trees, longer nice lengths and (9) a
// second pass priced with the index width the first one chose.
struct LevelSettings {
  bool optimal;
  uint32_t depth;  // chain length or tree depth
  uint32_t niceLength;
  bool secondPass;
};

constexpr LevelSettings kLevels[kMaxBlockLevel + 1] = {
    {false, 0, 0, false},  // 0: stored, no search
    {false, 4, 16, false},     {false, 16, 64, false},    {false, 64, 258, false},
    {true, 8, 32, false},      {true, 16, 64, false},     {true, 24, 128, false},
    {true, 48, 192, false},    {true, 96, 273, false},    {true, 128, 273, true},
};

constexpr size_t kOptimalWindow = size_t(1) << 24;

// Level 0: raw runs for the whole 256-byte stretches, single bytes for the rest.
std::vector<Token> StoredTokens(const uint8_t* data, size_t size) {
  std::vector<Token> tokens;
  size_t runs = size / format::kRawRunBytes * format::kRawRunBytes;
  if (runs > 0) tokens.push_back({Token::kRaw, uint32_t(runs), 0});
  for (size_t pos = runs; pos < size; ++pos) tokens.push_back(SingleByte(data, pos));
  return tokens;
}

std::vector<Token> Parse(const uint8_t* data, size_t size, LiteralMode mode, int level) {
  if (level <= 0) return StoredTokens(data, size);
  const LevelSettings& settings = kLevels[level < kMaxBlockLevel ? level : kMaxBlockLevel];
  if (!settings.optimal) return ParseLazy(data, size, mode, {settings.depth, settings.niceLength});
  OptimalParseSettings optimal{settings.depth, settings.niceLength, format::kInitialIndexWidth,
                               kOptimalWindow};
  std::vector<Token> tokens = ParseOptimal(data, size, mode, optimal);
  if (settings.secondPass) {
    uint32_t width = ChooseIndexWidth(tokens);
    if (width != optimal.indexWidth) {
      optimal.indexWidth = width;
      tokens = ParseOptimal(data, size, mode, optimal);
    }
  }
  return tokens;
}

}  // namespace

std::vector<uint8_t> EncodeBlock(const uint8_t* data, size_t size,
                                 const BlockEncodeOptions& options) {
  LiteralMode mode = options.level <= 0 ? LiteralMode{} : ChooseLiteralMode(data, size);
  std::vector<Token> tokens = Parse(data, size, mode, options.level);
  if (options.level > 0) tokens = ResolveRepeats(UseRawRuns(tokens, data, mode), data);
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
