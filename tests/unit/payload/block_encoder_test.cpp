// Round trips of EncodeBlock through UnpackBlock for the inputs a builder
// meets: tiny, boundary sizes, text (7-bit literals), binary, repetitive
// and incompressible data, with and without checksum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "payload/block_decoder.h"
#include "payload/block_encoder.h"
#include "payload/block_reference_decoder.h"
#include "payload/pack_format.h"

namespace quorvel {
namespace {

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = uint8_t(x >> 24);
  }
  return bytes;
}

std::vector<uint8_t> Text(size_t size) {
  static const char* const words[] = {"installer ", "folder ", "the ", "setup ", "of ",
                                      "Windows\r\n", "file ", "and ", "licence ", "program, "};
  std::vector<uint8_t> text;
  uint32_t x = 7;
  while (text.size() < size) {
    x = x * 1103515245u + 12345u;
    const char* word = words[(x >> 16) % 10];
    text.insert(text.end(), word, word + std::strlen(word));
  }
  text.resize(size);
  return text;
}

// Words of a program: small numbers, repeated opcodes, some noise.
std::vector<uint8_t> BinaryLike(size_t size) {
  std::vector<uint8_t> bytes = RandomBytes(size, 99);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] % 3 == 0) bytes[i] = 0;
    if (i >= 64 && bytes[i] % 5 == 1) bytes[i] = bytes[i - 64];
  }
  return bytes;
}

struct RoundTrip {
  std::vector<uint8_t> block;
  bool decodedEqual;
};

RoundTrip EncodeAndDecode(const std::vector<uint8_t>& input, const BlockEncodeOptions& options) {
  std::vector<uint8_t> block = EncodeBlock(input.data(), input.size(), options);
  std::vector<uint8_t> out(input.size() + format::kDecodeSlack, 0xEE);
  std::vector<uint8_t> plain(input.size(), 0xEE);
  uint32_t written = UnpackBlock(block.data(), block.size(), out.data(), out.size());
  uint32_t reference =
      reference::UnpackBlockReference(block.data(), block.size(), plain.data(), plain.size());
  bool equal = written == input.size() && reference == input.size() &&
               std::equal(input.begin(), input.end(), out.begin()) &&
               std::equal(input.begin(), input.end(), plain.begin());
  return {block, equal};
}

struct InputCase {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<InputCase> Inputs() {
  std::vector<InputCase> inputs;
  for (size_t size : {0, 1, 2, 3, 4, 5, 255, 256, 257}) {
    inputs.push_back({"random " + std::to_string(size), RandomBytes(size, uint32_t(size))});
  }
  inputs.push_back({"zeros 1", std::vector<uint8_t>(1, 0)});
  inputs.push_back({"zeros 70000", std::vector<uint8_t>(70000, 0)});
  inputs.push_back({"one byte repeated", std::vector<uint8_t>(300, 'z')});
  inputs.push_back({"text 3", Text(3)});
  inputs.push_back({"text 100000", Text(100000)});
  inputs.push_back({"binary-like 65536+", BinaryLike(65536 + 777)});
  inputs.push_back({"random 200000", RandomBytes(200000, 5)});
  std::vector<uint8_t> mixed = Text(5000);
  std::vector<uint8_t> noise = RandomBytes(3000, 11);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  mixed.insert(mixed.end(), mixed.begin(), mixed.begin() + 6000);  // a far repeat
  inputs.push_back({"text, noise, far repeat", mixed});
  return inputs;
}

// Every level: stored (0), the lazy parser (1-3), the optimal parser (4-9).
TEST(EncodeBlock, RoundTripsAtEveryLevelWithAndWithoutChecksum) {
  for (const InputCase& input : Inputs()) {
    for (int level = kStoredBlockLevel; level <= kMaxBlockLevel; ++level) {
      for (bool checksum : {true, false}) {
        SCOPED_TRACE(input.name + " level " + std::to_string(level) +
                     (checksum ? " with checksum" : " without checksum"));
        BlockEncodeOptions options;
        options.checksum = checksum;
        options.level = level;
        RoundTrip trip = EncodeAndDecode(input.bytes, options);
        EXPECT_TRUE(trip.decodedEqual);
        uint32_t stored = format::ReadLe32(trip.block.data() + format::kBlockChecksumOffset);
        EXPECT_EQ(stored, checksum ? BlockChecksum(input.bytes.data(), input.bytes.size()) : 0u);
        EXPECT_EQ((trip.block.size() - format::kBlockHeaderSize) % format::kBlockWordSize, 0u);
      }
    }
  }
}

TEST(EncodeBlock, CompressesWhatRepeatsAtEveryLevel) {
  std::vector<uint8_t> zeros(70000, 0);
  std::vector<uint8_t> text = Text(100000);
  for (int level = kMinBlockLevel; level <= kMaxBlockLevel; ++level) {
    SCOPED_TRACE(level);
    BlockEncodeOptions options;
    options.level = level;
    EXPECT_LT(EncodeBlock(zeros.data(), zeros.size(), options).size(), 64u);
    // Repeated words with 7-bit literals: far below a byte per character.
    EXPECT_LT(EncodeBlock(text.data(), text.size(), options).size(), text.size() / 4);
  }
}

// The optimal parser prices every code, so it says the same input in fewer
// bits than the lazy parser; a fault in its prices or its paths shows here.
TEST(EncodeBlock, TheOptimalParserBeatsTheLazyOne) {
  std::vector<uint8_t> mixed = BinaryLike(200000);
  std::vector<uint8_t> text = Text(100000);
  for (const std::vector<uint8_t>* input : {&mixed, &text}) {
    BlockEncodeOptions lazy, optimal;
    lazy.level = 3;
    optimal.level = 7;
    size_t lazySize = EncodeBlock(input->data(), input->size(), lazy).size();
    size_t optimalSize = EncodeBlock(input->data(), input->size(), optimal).size();
    EXPECT_LT(optimalSize, lazySize - lazySize / 50) << "at least 2% smaller";
  }
}

// A stretch is parsed in pieces of at most 1 Mi tokens: the raw runs, the
// repeats and the index width go on or change at each piece's end. Noise
// of more tokens than a piece holds, far copies of it (which want a wider
// index) and text: every level but the slowest optimal ones, and the
// second pass of level 9.
TEST(EncodeBlock, AnInputOfSeveralPiecesRoundTrips) {
  std::vector<uint8_t> input = RandomBytes(size_t(9) << 19, 23);
  for (size_t from = 0; from < (size_t(3) << 20); from += size_t(1) << 19) {
    input.insert(input.end(), input.begin() + from, input.begin() + from + 70000);
    std::vector<uint8_t> text = Text(300000);
    input.insert(input.end(), text.begin(), text.end());
  }
  for (int level : {kStoredBlockLevel, 1, 3, 4, 9}) {
    SCOPED_TRACE(level);
    BlockEncodeOptions options;
    options.level = level;
    EXPECT_TRUE(EncodeAndDecode(input, options).decodedEqual);
  }
}

// More than one 16 MiB stretch: slices of a small dictionary, each with a
// byte changed, so that every stretch has matches near and far; the second
// stretch opens with a copy of the first one's end and one of its start,
// which only a match finder primed with the window before it finds.
std::vector<uint8_t> SeveralStretches() {
  const std::vector<uint8_t> dictionary = RandomBytes(size_t(1) << 18, 31);
  std::vector<uint8_t> input;
  std::vector<uint8_t> seeds = RandomBytes(size_t(1) << 16, 37);
  for (size_t i = 0; input.size() < kBlockStretchBytes; i += 4) {
    size_t from = (size_t(seeds[i % seeds.size()]) << 10 | seeds[(i + 1) % seeds.size()]) %
                  (dictionary.size() - 4096);
    size_t length = 100 + size_t(seeds[(i + 2) % seeds.size()]) * 12;
    input.insert(input.end(), dictionary.begin() + from, dictionary.begin() + from + length);
    input.back() ^= seeds[(i + 3) % seeds.size()] | 1;
  }
  input.resize(kBlockStretchBytes);
  const std::vector<uint8_t> first(input.begin(), input.end());
  input.insert(input.end(), first.end() - 300000, first.end());
  // 16 MiB - 100,000 back, within the match window.
  input.insert(input.end(), first.begin() + 400000, first.begin() + 700000);
  return input;
}

// Each stretch is encoded on its own from fixed state, so stretches made
// in any order (as threads finish them) join into the block that
// EncodeBlock makes, and it decodes back at every kind of parser.
TEST(EncodeBlock, StretchesInAnyOrderJoinIntoTheSameBlockThatRoundTrips) {
  const std::vector<uint8_t> input = SeveralStretches();
  ASSERT_EQ(BlockStretchCount(input.size()), 2u);
  for (int level : {kStoredBlockLevel, 1, kDefaultBlockLevel, 4}) {
    SCOPED_TRACE(level);
    BlockEncodeOptions options;
    options.level = level;
    const RoundTrip whole = EncodeAndDecode(input, options);
    EXPECT_TRUE(whole.decodedEqual);
    const BlockPlan plan = PlanBlock({input.data(), input.size(), nullptr}, options);
    EncodedStretch second = EncodeBlockStretch(input.data(), plan, 1);
    EncodedStretch first = EncodeBlockStretch(input.data(), plan, 0);
    std::vector<uint8_t> joined;
    VectorSink sink(&joined);
    BlockJoiner joiner(plan, &sink);
    EXPECT_TRUE(joiner.Add(first) && joiner.Add(second) && joiner.End());
    EXPECT_EQ(joined, whole.block);
    if (level != kStoredBlockLevel) {
      // The second stretch's copies of the first cost a few bytes.
      EXPECT_LT(second.words.size(), size_t(200)) << "the window before a stretch is searched";
    }
  }
}

// A long match's shortest length grows with its distance class (the length
// bonus): copies of a few bytes exactly at the class edges, in noise that
// offers no other match, must come back at every parser.
TEST(EncodeBlock, RoundTripsCopiesAtTheEdgesOfTheDistanceClasses) {
  const uint32_t distances[] = {127, 128, 638, 639, 14334, 14335, 65535, 65536};
  for (uint32_t distance : distances) {
    for (uint32_t length = 2; length <= 8; ++length) {
      std::vector<uint8_t> input = RandomBytes(distance + 64, distance * 16 + length);
      std::copy(input.begin() + 20, input.begin() + 20 + length, input.begin() + 20 + distance);
      for (int level : {3, 4, kMaxBlockLevel}) {
        SCOPED_TRACE("distance " + std::to_string(distance) + " length " + std::to_string(length) +
                     " level " + std::to_string(level));
        BlockEncodeOptions options;
        options.level = level;
        EXPECT_TRUE(EncodeAndDecode(input, options).decodedEqual);
      }
    }
  }
}

// Incompressible data goes into raw runs: barely more than its own size.
TEST(EncodeBlock, IncompressibleDataCostsLittleMoreThanItsSize) {
  std::vector<uint8_t> noise = RandomBytes(256 * 400, 3);
  std::vector<uint8_t> block = EncodeBlock(noise.data(), noise.size());
  EXPECT_LT(block.size(), noise.size() + noise.size() / 200);
}

// A block exactly as long as its input would be taken for stored data; the
// option adds a padding word then. Noise followed by a copy of its start
// compresses a little, so some copy length makes block and input equal.
TEST(EncodeBlock, NeverRawSizedAddsOnePaddingWord) {
  std::vector<uint8_t> noise = RandomBytes(1000, 17);
  int hits = 0;
  for (size_t copied = 0; copied < 600; ++copied) {
    std::vector<uint8_t> input = noise;
    input.insert(input.end(), noise.begin(), noise.begin() + copied);
    BlockEncodeOptions unpadded;
    unpadded.neverRawSized = false;
    if (EncodeBlock(input.data(), input.size(), unpadded).size() != input.size()) continue;
    ++hits;
    SCOPED_TRACE(input.size());
    RoundTrip trip = EncodeAndDecode(input, BlockEncodeOptions{});
    EXPECT_TRUE(trip.decodedEqual);
    EXPECT_EQ(trip.block.size(), input.size() + format::kBlockWordSize);
  }
  EXPECT_GT(hits, 0) << "no input reached a block of the raw size";
}

}  // namespace
}  // namespace quorvel
