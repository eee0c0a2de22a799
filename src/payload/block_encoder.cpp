// Payload (builder side): EncodeBlock turns bytes into one "JC" block. It
// chooses the literal width for the block, then says each 16 MiB stretch of
// the input on its own: parses it into codes (the level picks the lazy or
// the optimal parser), replaces stretches of literals by raw runs where
// that is shorter, picks the index width that suits the long matches found,
// and writes its codes. A stretch starts from fixed parser state (no last
// distance to repeat, the initial index width to choose from), so that it
// can be encoded on any thread; the joiner writes header, stretches and
// end code. An input of one stretch comes out as if it were encoded whole.
#include "payload/block_encoder.h"

#include <memory>

#include "payload/block_code_costs.h"
#include "payload/block_decoder.h"
#include "payload/block_lazy_parser.h"
#include "payload/block_match_finder.h"
#include "payload/block_optimal_parser.h"
#include "payload/pack_format.h"

namespace quorvel {
namespace {

namespace costs = block_costs;

using Token = BlockToken;

// A stretch is parsed in pieces of at most this many tokens, one piece's
// tokens held at a time (12 MiB, twice while raw runs and repeats are
// settled), on every thread. Each piece chooses its index width: pieces
// of 1 Mi tokens made the PE corpus smaller than pieces of 4 Mi.
constexpr size_t kPieceTokens = size_t(1) << 20;

void Release(const BlockInput& input, size_t from, size_t to) {
  if (input.release && to > from) input.release(from, to);
}

// Width 7 when every byte but 0 (which has its own code) lies in one window
// of 128 values; it saves a bit per literal.
LiteralMode ChooseLiteralMode(const bool (&present)[256]) {
  for (uint32_t base = 0; base < 256; ++base) {
    bool fits = true;
    for (uint32_t value = 1; value < 256 && fits; ++value) {
      fits = !present[value] || uint8_t(value - base) < 128;
    }
    if (fits) return {7, base};
  }
  return {};
}

struct InputSurvey {
  LiteralMode mode;
  uint32_t checksum = 0;
};

// One pass over the input a stretch at a time, for what the header and
// the stream's start need to know of all of it.
InputSurvey SurveyInput(const BlockInput& input, bool literalMode, bool checksum) {
  InputSurvey survey;
  if (!literalMode && !checksum) return survey;
  bool present[256] = {};
  uint32_t acc = 0;
  for (size_t from = 0; from < input.size; from += kBlockStretchBytes) {
    size_t to = input.size - from < kBlockStretchBytes ? input.size : from + kBlockStretchBytes;
    if (literalMode) {
      for (size_t i = from; i < to; ++i) present[input.data[i]] = true;
    }
    if (checksum) acc = BlockChecksumWords(acc, input.data + from, (to - from) / 4);
    Release(input, from, to);
  }
  if (literalMode) survey.mode = ChooseLiteralMode(present);
  if (checksum) survey.checksum = BlockChecksumEnd(acc, input.data, input.size);
  return survey;
}

uint32_t SingleByteCost(const Token& token, const LiteralMode& mode) {
  return TokenCost(token, mode, format::kInitialIndexWidth);
}

// Any 256 bytes whose codes cost more than a raw run become one; the part
// of a code that reaches past them is said byte by byte. A window slides
// over the codes so that the pass stays linear.
// `start`: where in the input the tokens start.
std::vector<Token> UseRawRuns(const std::vector<Token>& tokens, const uint8_t* data, size_t start,
                              const LiteralMode& mode) {
  constexpr uint32_t kRun = format::kRawRunBytes;
  std::vector<Token> out;
  out.reserve(tokens.size());
  size_t pos = start;      // input position of tokens[i]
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
// went into a raw run) is said another way. `lastDistance` goes on from
// one piece to the next.
std::vector<Token> ResolveRepeats(const std::vector<Token>& tokens, const uint8_t* data,
                                  size_t start, uint32_t* lastDistanceAcross) {
  std::vector<Token> out;
  out.reserve(tokens.size());
  uint32_t lastDistance = *lastDistanceAcross;
  size_t pos = start;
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
  *lastDistanceAcross = lastDistance;
  return out;
}

// The bits of the long matches' distances at every index width.
class IndexWidthCosts {
 public:
  void Add(const std::vector<Token>& tokens) {
    for (const Token& token : tokens) {
      if (token.kind == Token::kLong) distances_.Add(token.distance);
    }
  }

  // The width that makes them shortest, the cost of leaving `current` included.
  uint32_t Best(uint32_t current) const {
    uint32_t best = current;
    uint64_t bestCost = UINT64_MAX;
    for (uint32_t width = 1; width <= format::kMaxIndexWidth; ++width) {
      uint64_t cost = distances_.Cost(width) + (width == current ? 0 : costs::SetIndexWidth(width));
      if (cost < bestCost) {
        bestCost = cost;
        best = width;
      }
    }
    return best;
  }

 private:
  costs::LongDistanceCounts distances_;
};

uint32_t ChooseIndexWidth(const std::vector<Token>& tokens, uint32_t current) {
  IndexWidthCosts costs;
  costs.Add(tokens);
  return costs.Best(current);
}

void PutSetIndexWidth(BlockBitWriter* bits, uint32_t width) {
  uint32_t fieldBits = width < 16 ? 4 : 5;
  bits->PutBits(0b000, 3);
  bits->PutBits(0, 7);
  bits->PutBits(fieldBits - 3, 2);
  bits->PutBits(width, fieldBits);
}

// Writes a stretch's codes into its own words.
class StretchWriter {
 public:
  StretchWriter(const uint8_t* data, const LiteralMode& mode, std::vector<uint8_t>* words)
      : data_(data), mode_(mode), bits_(words) {}

  void SetIndexWidth(uint32_t width) {
    PutSetIndexWidth(&bits_, width);
    indexWidth_ = width;
  }

  // The width that the first codes are made for; the joiner sets it.
  void AssumeIndexWidth(uint32_t width) { indexWidth_ = width; }
  uint32_t IndexWidth() const { return indexWidth_; }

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

  void End(EncodedStretch* stretch) const {
    stretch->pending = bits_.Pending();
    stretch->pendingCount = bits_.PendingCount();
    stretch->lastIndexWidth = indexWidth_;
  }

 private:
  const uint8_t* data_;
  LiteralMode mode_;
  BlockBitWriter bits_;
  uint32_t indexWidth_ = format::kInitialIndexWidth;
};

// What each level does: 1 to 3 the lazy parser with longer chains, 4 to 9
// the optimal parser with deeper trees, longer nice lengths, more arrivals
// kept per position and (9) a second pass priced with the index width the
// first one chose.
struct LevelSettings {
  bool optimal;
  uint32_t depth;  // chain length or tree depth
  uint32_t niceLength;
  uint32_t states;  // arrivals per position that the optimal parser keeps
  bool secondPass;
};

constexpr LevelSettings kLevels[kMaxBlockLevel + 1] = {
    {false, 0, 0, 0, false},  // 0: stored, no search
    {false, 4, 16, 0, false},    {false, 16, 64, 0, false},
    {false, 64, 258, 0, false},  {true, 24, 28, 2, false},
    {true, 8, 32, 4, false},     {true, 16, 64, 4, false},
    {true, 32, 128, 4, false},   {true, 64, 192, 4, false},
    {true, 128, 273, 4, true},
};

// Level 0: raw runs for the whole 256-byte stretches, single bytes for the
// rest, all at once (they are few tokens).
class StoredParser final : public BlockParser {
 public:
  StoredParser(const uint8_t* data, size_t size, size_t start)
      : data_(data), size_(size), parsed_(start) {}

  void ParseSome(size_t, size_t, std::vector<Token>* tokens) override {
    if (parsed_ == size_) return;
    size_t runs = (size_ - parsed_) / format::kRawRunBytes * format::kRawRunBytes;
    if (runs > 0) tokens->push_back({Token::kRaw, uint32_t(runs), 0});
    for (size_t pos = parsed_ + runs; pos < size_; ++pos) tokens->push_back(SingleByte(data_, pos));
    parsed_ = size_;
  }

  size_t Parsed() const override { return parsed_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t parsed_;
};

// Where a stretch's parser works: `size` bytes of `data`, the first
// `from.start` of them the window before the stretch.
struct StretchSpan {
  const uint8_t* data;
  size_t size;
  BlockParseStart from;
};

// Level 9's first pass: the index width that its tokens choose. When they
// are the whole stretch in one piece they stay in `tokens`, to be used as
// they are if the width is the one they were priced with.
uint32_t FirstPassIndexWidth(BlockParser* parser, size_t size, std::vector<Token>* tokens) {
  IndexWidthCosts costs;
  bool whole = true;
  while (parser->Parsed() < size) {
    if (!tokens->empty()) whole = false;
    tokens->clear();
    parser->ParseSome(size, kPieceTokens, tokens);
    costs.Add(*tokens);
  }
  if (!whole) tokens->clear();
  return costs.Best(format::kInitialIndexWidth);
}

// The parser of the level. `first` gets level 9's first-pass tokens when
// they can be used as they are.
std::unique_ptr<BlockParser> LevelParser(const StretchSpan& span, LiteralMode mode, int level,
                                         std::vector<Token>* first) {
  if (level <= 0) {
    return std::unique_ptr<BlockParser>(new StoredParser(span.data, span.size, span.from.start));
  }
  const LevelSettings& settings = kLevels[level < kMaxBlockLevel ? level : kMaxBlockLevel];
  if (!settings.optimal) {
    return MakeLazyParser(span.data, span.size, span.from, mode,
                          {settings.depth, settings.niceLength});
  }
  OptimalParseSettings optimal{settings.depth, settings.niceLength, format::kInitialIndexWidth,
                               kBlockMatchWindow, settings.states};
  std::unique_ptr<BlockParser> parser =
      MakeOptimalParser(span.data, span.size, span.from, mode, optimal);
  if (!settings.secondPass) return parser;
  uint32_t width = FirstPassIndexWidth(parser.get(), span.size, first);
  if (width == optimal.indexWidth && (!first->empty() || span.size == span.from.start)) {
    return parser;
  }
  first->clear();
  optimal.indexWidth = width;
  return MakeOptimalParser(span.data, span.size, span.from, mode, optimal);
}

size_t StretchStart(size_t index) { return index * kBlockStretchBytes; }

}  // namespace

BlockPlan PlanBlock(const BlockInput& input, const BlockEncodeOptions& options) {
  InputSurvey survey = SurveyInput(input, options.level > 0, options.checksum);
  BlockPlan plan;
  plan.size = input.size;
  plan.level = options.level;
  plan.mode = survey.mode;
  plan.checksum = survey.checksum;
  plan.neverRawSized = options.neverRawSized;
  return plan;
}

size_t BlockStretchReach(size_t size, size_t index) {
  if (index >= BlockStretchCount(size)) return size;
  size_t start = StretchStart(index);
  return start < kBlockMatchWindow ? 0 : start - kBlockMatchWindow;
}

EncodedStretch EncodeBlockStretch(const uint8_t* data, const BlockPlan& plan, size_t index) {
  const size_t start = StretchStart(index);
  const size_t end = plan.size - start < kBlockStretchBytes ? plan.size : start + kBlockStretchBytes;
  const size_t window = BlockStretchReach(plan.size, index);
  // Positions from here on count from the window's start.
  const StretchSpan span{data + window, end - window,
                         {start - window, index == 0 ? format::kInitialLastDistance
                                                     : kUnknownLastDistance}};
  const bool search = plan.level > 0;
  std::vector<Token> tokens;
  std::unique_ptr<BlockParser> parser = LevelParser(span, plan.mode, plan.level, &tokens);
  EncodedStretch stretch;
  StretchWriter writer(span.data, plan.mode, &stretch.words);
  uint32_t lastDistance = span.from.lastDistance;
  bool first = true;
  size_t pos = span.from.start;
  while (pos < span.size) {
    if (tokens.empty()) parser->ParseSome(span.size, kPieceTokens, &tokens);
    if (search) {
      // One pass after the other: two copies of a piece's tokens at most.
      tokens = UseRawRuns(tokens, span.data, pos, plan.mode);
      tokens = ResolveRepeats(tokens, span.data, pos, &lastDistance);
    }
    uint32_t width = ChooseIndexWidth(tokens, writer.IndexWidth());
    if (first) {
      writer.AssumeIndexWidth(width);
      stretch.indexWidth = width;
      first = false;
    } else if (width != writer.IndexWidth()) {
      writer.SetIndexWidth(width);
    }
    for (const Token& token : tokens) {
      writer.Put(token, pos);
      pos += token.length;
    }
    tokens.clear();
  }
  writer.End(&stretch);
  return stretch;
}

BlockJoiner::BlockJoiner(const BlockPlan& plan, ByteSink* out)
    : plan_(plan), out_(out), bits_(&buffer_), indexWidth_(format::kInitialIndexWidth) {
  uint8_t header[format::kBlockHeaderSize] = {format::kBlockMagic0, format::kBlockMagic1};
  format::WriteLe32(header + format::kBlockUnpackedSizeOffset, uint32_t(plan.size));
  format::WriteLe32(header + format::kBlockChecksumOffset, plan.checksum);
  buffer_.assign(header, header + sizeof header);
  bits_.PutBits(0b001, 3);
  bits_.PutBits(0, 4);
  bits_.PutBit(0);
  bits_.PutBit(plan.mode.width == 8 ? 1 : 0);
  if (plan.mode.width == 7) bits_.PutBits(plan.mode.base, 8);
}

bool BlockJoiner::Add(const EncodedStretch& stretch) {
  if (stretch.indexWidth != indexWidth_) PutSetIndexWidth(&bits_, stretch.indexWidth);
  bits_.PutStream(stretch.words, stretch.pending, stretch.pendingCount);
  indexWidth_ = stretch.lastIndexWidth;
  return Flush();
}

// With one padding word when the block would have the raw size, and the
// plan asks for it.
bool BlockJoiner::End() {
  bits_.PutBits(0, 3 + 7 + 2);
  bits_.Finish();
  if (plan_.neverRawSized && written_ + buffer_.size() == plan_.size) {
    buffer_.insert(buffer_.end(), format::kBlockWordSize, 0);
  }
  return Flush();
}

bool BlockJoiner::Flush() {
  ok_ = ok_ && out_->Write(buffer_.data(), buffer_.size());
  written_ += buffer_.size();
  buffer_.clear();
  return ok_;
}

bool EncodeBlock(const BlockInput& input, const BlockEncodeOptions& options, ByteSink* out) {
  const BlockPlan plan = PlanBlock(input, options);
  BlockJoiner joiner(plan, out);
  const size_t count = BlockStretchCount(input.size);
  size_t released = 0;
  for (size_t index = 0; index < count; ++index) {
    if (!joiner.Add(EncodeBlockStretch(input.data, plan, index))) return false;
    size_t reach = BlockStretchReach(input.size, index + 1);
    Release(input, released, reach);
    released = reach;
  }
  return joiner.End();
}

std::vector<uint8_t> EncodeBlock(const uint8_t* data, size_t size,
                                 const BlockEncodeOptions& options) {
  std::vector<uint8_t> block;
  VectorSink sink(&block);
  EncodeBlock({data, size, nullptr}, options, &sink);
  return block;
}

}  // namespace quorvel
