// Tests of UnpackBlock and the block checksum: the format's known values,
// every code of the stream written bit by bit, and a table of malformed
// blocks that must be refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload/block_decoder.h"
#include "payload/block_reference_decoder.h"
#include "payload/pack_format.h"

namespace quorvel {
namespace {

// Writes the codes of a stream as text: "1 0110 ..." (spaces ignored), most
// significant bit first, into little-endian words behind a header.
class StreamBuilder {
 public:
  // Characters other than 0 and 1 are skipped, so the spaces in a code's text merely mark its
  // fields.
  StreamBuilder& Bits(const std::string& text) {
    for (char c : text) {
      if (c == '0' || c == '1') bits_.push_back(c == '1');
    }
    return *this;
  }
  // Writes the low `width` bits, highest first: Number(5, 4) gives 0101. Higher bits are dropped
  // silently, so a distance of 128 passed to Short would turn into 0 and change the code's
  // meaning.
  StreamBuilder& Number(uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
    return *this;
  }
  // The leading 1 bit is implied. Each lower bit is followed by 1 if another follows and by 0 if
  // it is the last: 5 (binary 101) becomes 01 10, and 2 becomes 00. `value` must be at least 2,
  // since 1 would write nothing and 0 has no top bit to find.
  StreamBuilder& Gamma(uint32_t value) {
    int top = 31;
    while (!(value >> top)) --top;
    for (int i = top - 1; i >= 0; --i) {
      bits_.push_back((value >> i) & 1);
      bits_.push_back(i > 0);
    }
    return *this;
  }
  StreamBuilder& Width8() { return Bits("001 0000 0 1"); }
  // A 7-bit literal decodes to its value plus `base`, so with base 32 the value 65 gives 97, 'a'.
  StreamBuilder& Width7(uint32_t base) { return Bits("001 0000 0 0").Number(base, 8); }
  StreamBuilder& Literal8(uint8_t byte) { return Bits("1").Number(byte, 8); }
  StreamBuilder& Literals8(const std::string& text) {
    for (char c : text) Literal8(uint8_t(c));
    return *this;
  }
  // Holds distances 1 to 127 and lengths 2 to 5. Distance 0 is taken: the same ten zero bits open
  // the end code and the index width code.
  StreamBuilder& Short(uint32_t distance, uint32_t length) {
    return Bits("000").Number(distance, 7).Number(length - 2, 2);
  }
  // The gamma value 2 marks a repeat of the last distance. Unlike Long, the length is exact, with
  // no bonus added.
  StreamBuilder& Repeat(uint32_t length) { return Bits("01").Gamma(2).Gamma(length); }
  // `length` as coded, before the bonus.
  StreamBuilder& Long(uint32_t distance, uint32_t codedLength, uint32_t indexWidth = 8) {
    // The 3 added to the high part keeps the gamma value clear of 2, which means repeat. Distance
    // 300 at width 8 has high part 1 and low part 44, so it is written as Gamma(4) and then 44 in
    // 8 bits.
    return Bits("01")
        .Gamma((distance >> indexWidth) + 3)
        .Number(distance & ((1u << indexWidth) - 1), int(indexWidth))
        .Gamma(codedLength);
  }
  // `n` runs from 1 to 3 and picks a width field of 4, 5 or 6 bits. With n = 0 the code would be
  // the end code.
  StreamBuilder& IndexWidth(uint32_t width, uint32_t n) {
    return Bits("000 0000000").Number(n, 2).Number(width, int(n + 3));
  }
  StreamBuilder& End() { return Bits("000 0000000 00"); }

  // Adds no end code, so a test can leave it out or put bits after it. The default checksum 0
  // turns the decoder's check off.
  std::vector<uint8_t> Block(uint32_t unpackedSize, uint32_t checksum = 0) const {
    std::vector<uint8_t> block(format::kBlockHeaderSize);
    block[0] = 'J';
    block[1] = 'C';
    format::WriteLe32(&block[2], unpackedSize);
    format::WriteLe32(&block[6], checksum);
    // The first bit of the stream becomes bit 31 of its word and so lands in the fourth stored
    // byte. Missing bits of the last word are filled with zeros: 60 bits give two words with four
    // zero bits at the end.
    for (size_t i = 0; i < bits_.size(); i += 32) {
      uint32_t word = 0;
      for (size_t j = 0; j < 32; ++j) {
        word = (word << 1) | (i + j < bits_.size() && bits_[i + j] ? 1 : 0);
      }
      block.resize(block.size() + 4);
      format::WriteLe32(&block[block.size() - 4], word);
    }
    return block;
  }

 private:
  std::vector<bool> bits_;
};

// `result` is the decoder's return value, 0 for a refused block. `bytes` holds that many bytes of
// the output.
struct Decoded {
  uint32_t result;
  std::string bytes;
};

// Decodes with both decoders into junk-filled buffers; they must agree.
Decoded Decode(const std::vector<uint8_t>& block, size_t capacity) {
  // The extra byte keeps data() non-null at capacity 0, so that case tests the capacity and not
  // the null pointer check.
  std::vector<uint8_t> fast(capacity + 1, 0xEE);
  std::vector<uint8_t> plain(capacity + 1, 0xEE);
  uint32_t result = UnpackBlock(block.data(), block.size(), fast.data(), capacity);
  uint32_t expected =
      reference::UnpackBlockReference(block.data(), block.size(), plain.data(), capacity);
  EXPECT_EQ(result, expected) << "fast decoder and reference loop disagree";
  // Compares just the bytes reported as written. What lies beyond them in the slack may differ
  // between the decoders.
  EXPECT_EQ(std::string(fast.begin(), fast.begin() + result),
            std::string(plain.begin(), plain.begin() + expected));
  return {result, std::string(fast.begin(), fast.begin() + result)};
}

Decoded Decode(const std::vector<uint8_t>& block) {
  // Starts at 0 so that a block too short to hold a size still gets a defined capacity.
  uint32_t size = 0;
  BlockUnpackedSize(block.data(), block.size(), &size);
  return Decode(block, size + format::kDecodeSlack);
}

uint32_t Checksum(const std::string& text) {
  return BlockChecksum(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// "abcde" is not a multiple of four bytes long, and its value differs from that of "abcd", so the
// odd byte at the end counts too.
TEST(BlockChecksum, KnownValues) {
  EXPECT_EQ(Checksum("abcd"), 0xACA5A6A2u);
  EXPECT_EQ(Checksum("abcde"), 0xD8C2CCC1u);
  EXPECT_EQ(Checksum("abc"), 0u);
  EXPECT_EQ(Checksum(""), 0u);
}

TEST(UnpackBlock, KnownBlockDecodesToAbcabc) {
  const std::vector<uint8_t> block = {0x4A, 0x43, 0x06, 0x00, 0x00, 0x00, 0xC2, 0xCA, 0xCC,
                                      0xC1, 0x56, 0x6C, 0xD8, 0x20, 0x00, 0x00, 0x0D, 0x30};
  Decoded decoded = Decode(block);
  EXPECT_EQ(decoded.result, 6u);
  EXPECT_EQ(decoded.bytes, "abcabc");
  // The same block written with the test's bit writer.
  EXPECT_EQ(StreamBuilder().Width8().Literals8("abc").Short(3, 3).End().Block(6, Checksum("abcabc")),
            block);
}

TEST(UnpackBlock, ChecksumRules) {
  std::vector<uint8_t> abcd = StreamBuilder().Width8().Literals8("abcd").End().Block(4, 0xACA5A6A2u);
  EXPECT_EQ(Decode(abcd).bytes, "abcd");
  // The stored value is one off the right one, 0xACA5A6A2, and the stream itself is valid, so the
  // refusal comes from the comparison alone.
  std::vector<uint8_t> wrong = StreamBuilder().Width8().Literals8("abcd").End().Block(4, 0xACA5A6A3u);
  EXPECT_EQ(Decode(wrong).result, 0u);
  // A stored 0 disables the check whatever the data.
  EXPECT_EQ(Decode(StreamBuilder().Width8().Literals8("abcd").End().Block(4, 0)).bytes, "abcd");
  // Fewer than 4 bytes have checksum 0, so a non-zero stored value fails.
  EXPECT_EQ(Decode(StreamBuilder().Width8().Literals8("abc").End().Block(3, 1)).result, 0u);
  EXPECT_EQ(Decode(StreamBuilder().Width8().Literals8("abc").End().Block(3, 0)).bytes, "abc");
}

struct CodeCase {
  const char* name;
  StreamBuilder stream;  // without its end code
  std::string expected;
};

TEST(UnpackBlock, EveryCodeDecodes) {
  std::string rawBytes;
  for (int i = 0; i < 512; ++i) rawBytes += char(i * 7 + 3);
  StreamBuilder raw = StreamBuilder().Width8().Bits("001 0000 1");
  // Raw runs are 256 bytes each, with one bit after each run: 1 for another run, 0 for a return to
  // normal codes. The 512 bytes therefore need a 1 in the middle and a 0 after the last byte, and
  // the literal shows that decoding resumes there.
  for (int i = 0; i < 512; ++i) {
    raw.Number(uint8_t(rawBytes[i]), 8);
    if (i == 255) raw.Bits("1");  // one more run of 256
  }
  raw.Bits("0").Literal8('!');
  // The near copy case works out as follows: "abcd" and Short(2, 2) give "abcdcd"; the field 0100
  // copies one byte from distance 3, a 'd'; the repeat then still uses distance 2 and adds "dd".
  // Had the near copy replaced the distance, "cd" would follow. In the index width case, Long(2,
  // 2) writes 6 bytes and Long(10, 3, 4) writes 7, since distances below 128 add 4 to the coded
  // length.
  const std::vector<CodeCase> cases = {
      {"end code alone", StreamBuilder(), ""},
      {"literal width set, nothing else", StreamBuilder().Width8(), ""},
      {"repeat before any match uses distance 1",
       StreamBuilder().Width8().Literal8('q').Repeat(4), "qqqqq"},
      {"overlapping long match", StreamBuilder().Width8().Literal8('x').Long(1, 295),
       std::string(300, 'x')},
      {"zero byte code", StreamBuilder().Width8().Literal8('a').Bits("001 0001").Literal8('b'),
       std::string("a\0b", 3)},
      {"near copy leaves the last distance",
       StreamBuilder().Width8().Literals8("abcd").Short(2, 2).Bits("001 0100").Repeat(2),
       "abcdcdddd"},
      {"short match lengths 2 to 5", StreamBuilder().Width8().Literals8("ab").Short(2, 2)
           .Short(1, 5), "ababbbbbb"},
      {"7-bit literals with base 32, width kept",
       StreamBuilder().Width7(32).Bits("1").Number(65, 7).Bits("1").Number(66, 7), "ab"},
      {"literal width set again", StreamBuilder().Width7(32).Bits("1").Number(65, 7).Width8()
           .Literal8('Z'), "aZ"},
      {"raw runs of 256, then more, then a literal", raw, rawBytes + "!"},
      {"index width applies to later long matches only",
       StreamBuilder().Width8().Literals8("abcdefghij").Long(2, 2).IndexWidth(4, 1).Long(10, 3, 4),
       "abcdefghijijijijghijiji"},
      {"index width of 31 in the 6-bit field", StreamBuilder().Width8().IndexWidth(31, 3)
           .Literals8("ab").Long(2, 2, 31), "abababab"},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // End() appends to the builder it is called on, and the table is const, so it works on a copy.
    StreamBuilder stream = c.stream;
    Decoded decoded = Decode(stream.End().Block(uint32_t(c.expected.size())));
    EXPECT_EQ(decoded.result, c.expected.size());
    EXPECT_EQ(decoded.bytes, c.expected);
  }
}

// 9 + 19 * 9 + 12 bits are six whole words: the end code is the block's
// last bits, and nothing may be read after it.
TEST(UnpackBlock, EndCodeInTheBlocksLastBits) {
  std::string text(19, 'w');
  std::vector<uint8_t> block = StreamBuilder().Width8().Literals8(text).End().Block(19);
  // Checks the premise of the test: with a padded last word, a read past the end code would go
  // unnoticed.
  ASSERT_EQ(block.size(), format::kBlockHeaderSize + 6 * 4);
  EXPECT_EQ(Decode(block).bytes, text);
}

TEST(UnpackBlock, BitsAfterTheEndCodeAreIgnored) {
  // The end code finishes at bit 30, so the thirteen ones fill the last two bits of the first word
  // and spill into a second word that decoding does not need.
  std::vector<uint8_t> block =
      StreamBuilder().Width8().Literal8('k').End().Bits("1111 1111 1111 1").Block(1);
  EXPECT_EQ(Decode(block).bytes, "k");
}

// A long match of coded length 2 at each boundary distance produces
// 2 + bonus bytes.
TEST(UnpackBlock, LongMatchLengthBonusAtItsBoundaries) {
  // Pairs such as 127 and 128, or 638 and 639, sit on both sides of a change in the bonus, so a
  // limit moved by one fails here.
  const struct {
    uint32_t distance;
    uint32_t bonus;
  } cases[] = {{1, 4},     {127, 4},   {128, 0},   {638, 0},   {639, 1},
               {14334, 1}, {14335, 2}, {65535, 2}, {65536, 3}, {70000, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    std::string expected;
    StreamBuilder stream;
    stream.Width8().Bits("001 0000 1");  // the prefix as raw runs
    // Rounds the distance up to whole raw runs, so the match always has enough output behind it:
    // 639 needs three runs, 768 bytes, and 70000 needs 274.
    size_t prefix = (c.distance + 255) / 256 * 256;
    for (size_t i = 0; i < prefix; ++i) {
      // i * 131 alone repeats every 256 bytes as a char. Adding i / 251 shifts later stretches, so
      // a copy from a distance wrong by 256 gives different bytes.
      expected += char(i * 131 + i / 251);
      stream.Number(uint8_t(expected.back()), 8);
      if (i % 256 == 255) stream.Bits(i + 1 < prefix ? "1" : "0");
    }
    stream.Long(c.distance, 2);
    // Appends byte by byte so that an overlapping match reads what it has just written: at
    // distance 1 the last byte is repeated 6 times.
    for (uint32_t i = 0; i < 2 + c.bonus; ++i) expected += expected[expected.size() - c.distance];
    Decoded decoded = Decode(stream.End().Block(uint32_t(expected.size())));
    EXPECT_EQ(decoded.result, expected.size());
    EXPECT_EQ(decoded.bytes, expected);
  }
}

// Copies of every short period and of lengths around the wide copies'
// steps, ending at the output's end with no slack, with a little, and with
// plenty: each must equal the byte-by-byte copy.
TEST(UnpackBlock, CopiesOfEveryDistanceAndLength) {
  for (uint32_t distance = 1; distance <= 40; ++distance) {
    for (uint32_t length = 2; length <= 70; ++length) {
      StreamBuilder stream;
      stream.Width8();
      std::string expected;
      for (uint32_t i = 0; i < distance; ++i) {
        expected += char('a' + i % 26);
        stream.Literal8(uint8_t(expected.back()));
      }
      // A short match sets the distance, the repeat copies `length` bytes.
      stream.Short(distance, 2).Repeat(length);
      // The 2 is for the short match that set the distance. Distance 3 and length 4 turn "abc"
      // into "abcabcabc", 9 bytes.
      for (uint32_t i = 0; i < 2 + length; ++i) expected += expected[expected.size() - distance];
      std::vector<uint8_t> block = stream.End().Block(uint32_t(expected.size()));
      for (size_t slack : {0, 3, 8, 40}) {
        SCOPED_TRACE(testing::Message() << "distance " << distance << ", length " << length
                                        << ", slack " << slack);
        Decoded decoded = Decode(block, expected.size() + slack);
        // Stops at the first mismatch, as one broken copy step could otherwise report thousands of
        // combinations.
        ASSERT_EQ(decoded.bytes, expected);
      }
    }
  }
}

TEST(UnpackBlock, NullPointersAndShortHeaders) {
  // Calls UnpackBlock directly, because Decode passes vector storage and cannot hand over a null
  // pointer. The third call repeats the arguments without a null and succeeds, so the null
  // pointers alone cause the refusals.
  std::vector<uint8_t> good = StreamBuilder().Width8().Literals8("abcd").End().Block(4);
  uint8_t out[16];
  EXPECT_EQ(UnpackBlock(nullptr, good.size(), out, sizeof out), 0u);
  EXPECT_EQ(UnpackBlock(good.data(), good.size(), nullptr, sizeof out), 0u);
  EXPECT_EQ(UnpackBlock(good.data(), good.size(), out, sizeof out), 4u);
  uint32_t size = 0;
  EXPECT_FALSE(BlockUnpackedSize(good.data(), format::kBlockHeaderSize - 1, &size));
  EXPECT_TRUE(BlockUnpackedSize(good.data(), format::kBlockHeaderSize, &size));
  EXPECT_EQ(size, 4u);
}

struct MalformedCase {
  const char* name;
  std::vector<uint8_t> block;
  size_t capacity;  // 0: the unpacked size plus the usual slack
};

// Takes the block by value, so the shared `good` block stays intact for the other cases. `drop`
// must not exceed the block's size.
std::vector<uint8_t> Truncated(std::vector<uint8_t> block, size_t drop) {
  block.resize(block.size() - drop);
  return block;
}

std::vector<uint8_t> WithByte(std::vector<uint8_t> block, size_t at, uint8_t value) {
  block[at] = value;
  return block;
}

TEST(UnpackBlock, RefusesMalformedBlocks) {
  // The short match copies ", hel" from 7 bytes back. The codes before the end code take 129 bits,
  // so the end code lies wholly in the fifth word and is lost when that word is dropped.
  const std::vector<uint8_t> good =
      StreamBuilder().Width8().Literals8("hello, hello").Short(7, 5).End().Block(17);
  ASSERT_EQ(Decode(good).bytes, "hello, hello, hel");
  // 31 literals after the width code fill exactly nine words: no room for an end.
  StreamBuilder endless = StreamBuilder().Width8();
  for (int i = 0; i < 31; ++i) endless.Literal8('e');
  StreamBuilder overflowingGamma = StreamBuilder().Width8().Literal8('g').Bits("01");
  // Each 11 adds a 1 bit and announces another, so the value, which starts from its implied 1,
  // outgrows 32 bits after 31 pairs. The three streams do this in the distance, the repeat length
  // and the long match length.
  for (int i = 0; i < 40; ++i) overflowingGamma.Bits("11");
  StreamBuilder overflowingLength = StreamBuilder().Width8().Literal8('g').Bits("01").Gamma(2);
  for (int i = 0; i < 40; ++i) overflowingLength.Bits("11");
  StreamBuilder overflowingLongLength = StreamBuilder().Width8().Literal8('g').Bits("01").Gamma(3)
      .Number(1, 8);
  for (int i = 0; i < 40; ++i) overflowingLongLength.Bits("11");
  // The sizes are chosen so that the named fault decides: the match from distance 300 would fill
  // exactly 4 bytes if it had a source, and the one at distance 0 exactly 8 with its bonus. Cases
  // about the size miss it by one, such as 7 bytes into 6 or a raw run of 256 into 255.
  const std::vector<MalformedCase> cases = {
      {"wrong magic", WithByte(good, 0, 'j'), 0},
      {"wrong second magic byte", WithByte(good, 1, 'c'), 0},
      {"header only", Truncated(good, good.size() - format::kBlockHeaderSize), 0},
      {"header cut short", Truncated(good, good.size() - 5), 0},
      {"last word missing", Truncated(good, 4), 0},
      {"last word cut in half", Truncated(good, 2), 0},
      {"no end code", endless.Block(31), 0},
      {"capacity below the unpacked size", good, 16},
      {"capacity zero", good, 0},
      {"literal before the literal width", StreamBuilder().Literal8('a').End().Block(1), 0},
      {"short match before the output's start",
       StreamBuilder().Width8().Literals8("ab").Short(3, 2).End().Block(4), 0},
      {"long match before the output's start",
       StreamBuilder().Width8().Literals8("ab").Long(300, 2).End().Block(4), 0},
      {"long match at distance 0",
       StreamBuilder().Width8().Literals8("ab").Long(0, 2).End().Block(8), 0},
      {"repeat match on empty output", StreamBuilder().Width8().Repeat(2).End().Block(2), 0},
      {"near copy before the output's start",
       StreamBuilder().Width8().Literal8('a').Bits("001 0011").End().Block(2), 0},
      {"literal past the unpacked size", StreamBuilder().Width8().Literals8("abcd").End().Block(3), 0},
      {"zero byte past the unpacked size",
       StreamBuilder().Width8().Literals8("abc").Bits("001 0001").End().Block(3), 0},
      {"match past the unpacked size",
       StreamBuilder().Width8().Literals8("ab").Short(2, 5).End().Block(6), 0},
      {"raw run past the unpacked size",
       [] {
         StreamBuilder s = StreamBuilder().Width8().Bits("001 0000 1");
         for (int i = 0; i < 256; ++i) s.Number(uint8_t(i), 8);
         return s.Bits("0").End().Block(255);
       }(),
       0},
      {"index width 0", StreamBuilder().Width8().IndexWidth(0, 1).End().Block(0), 0},
      {"index width 32", StreamBuilder().Width8().IndexWidth(32, 3).End().Block(0), 0},
      {"index width 63", StreamBuilder().Width8().IndexWidth(63, 3).End().Block(0), 0},
      {"distance gamma beyond 32 bits", overflowingGamma.End().Block(100), 0},
      {"repeat length beyond 32 bits", overflowingLength.End().Block(100), 0},
      {"long match length beyond 32 bits", overflowingLongLength.End().Block(100), 0},
      {"checksummed stream that ends short of its size",
       StreamBuilder().Width8().Literals8("abcd").End().Block(5, 0xACA5A6A2u), 0},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t size = 0;
    BlockUnpackedSize(c.block.data(), c.block.size(), &size);
    // Capacity 0 normally asks for the default, so the case that really means zero is recognised
    // by its name. Renaming it there without changing this line would give it ample room, and the
    // good block would decode.
    size_t capacity = c.capacity != 0 || std::string(c.name) == "capacity zero"
                          ? c.capacity
                          : size + format::kDecodeSlack;
    EXPECT_EQ(Decode(c.block, capacity).result, 0u);
  }
}

// Without a checksum a stream may end before the unpacked size; the count
// tells the caller how much is there.
TEST(UnpackBlock, UncheckedShortStreamReportsWhatItWrote) {
  // The header promises 9 bytes and the stream ends after 4. With a checksum stored, the same kind
  // of shortfall is refused in the table above.
  Decoded decoded = Decode(StreamBuilder().Width8().Literals8("abcd").End().Block(9));
  EXPECT_EQ(decoded.result, 4u);
  EXPECT_EQ(decoded.bytes, "abcd");
}

// Random streams after a literal-width code, some with an end code planted
// early: whatever they decode to or fail on, both decoders must agree
// (Decode checks that), with ample, exact and short destinations.
TEST(UnpackBlock, FastDecoderAgreesWithReferenceOnRandomStreams) {
  // A fixed seed makes a failing round repeatable. It must not be 0, because this xorshift
  // generator would then return 0 forever.
  uint32_t x = 2463534242u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  int decodedSome = 0;
  for (int round = 0; round < 3000; ++round) {
    StreamBuilder stream;
    // Without a literal width the first literal would be refused, and most streams would end
    // there. Alternating the two kinds covers both literal sizes, the 7-bit one with a random
    // base.
    if (round % 2 == 0) stream.Width8(); else stream.Width7(next() & 0xFF);
    int words = 1 + int(next() % 24);
    for (int i = 0; i < words; ++i) stream.Number(next(), 32);
    if (round % 3 == 0) stream.End();
    uint32_t size = next() % 600;
    // The stored checksum stays 0, since random output would hardly ever match a real one and the
    // streams would nearly all count as failures.
    std::vector<uint8_t> block = stream.Block(size);
    for (size_t capacity : {size_t(size) + 8, size_t(size), size_t(size / 2)}) {
      if (Decode(block, capacity).result > 0) ++decodedSome;
    }
  }
  EXPECT_GT(decodedSome, 0) << "no random stream decoded: the table exercises only failures";
}

}  // namespace
}  // namespace quorvel
