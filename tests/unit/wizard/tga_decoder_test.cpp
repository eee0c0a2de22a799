// Wizard tests, both targets: the TGA decoder as a table of small files
// (image types, depths, row orders, packets across rows and past the end,
// short data, headers that lie about their sizes) and the files it refuses.
// Inputs are exact-size heap buffers, so that a sanitizer sees any read
// past their end.
#include "wizard/tga_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/wizard/picture_files.h"

namespace quorvel {
namespace {

using test::Bgr;
using test::Bgra;
using test::Bytes;
using test::Cat;
using test::kTopToBottom;
using test::TgaHeader;
using test::TgaHeaderBytes;
using test::Word16;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x808080, kUnfilled = 0x000000;

// The decoded pixels as 0xRRGGBB values, top row first.
std::vector<uint32_t> Colours(const TgaImage& image) {
  std::vector<uint32_t> colours;
  for (size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
    colours.push_back(uint32_t(image.pixels[i + 2]) << 16 | uint32_t(image.pixels[i + 1]) << 8 |
                      image.pixels[i]);
  }
  return colours;
}

struct DecodeCase {
  const char* name;
  Bytes file;
  uint32_t width, height;
  std::vector<uint32_t> topDown;
};

TgaHeader Header(uint8_t type, uint8_t bits, uint16_t width, uint16_t height,
                 uint8_t descriptor = 0) {
  return TgaHeader{type, bits, descriptor, width, height};
}

std::vector<DecodeCase> DecodeCases() {
  return {
      {"type 2, 24 bits, bottom row first",
       Cat({TgaHeaderBytes(Header(2, 24, 2, 2)), Bgr(kRed), Bgr(kGreen), Bgr(kBlue), Bgr(kWhite)}),
       2, 2, {kBlue, kWhite, kRed, kGreen}},
      {"type 2, 24 bits, top row first",
       Cat({TgaHeaderBytes(Header(2, 24, 2, 2, kTopToBottom)), Bgr(kRed), Bgr(kGreen), Bgr(kBlue),
            Bgr(kWhite)}),
       2, 2, {kRed, kGreen, kBlue, kWhite}},
      {"type 2, 32 bits: alpha dropped",
       Cat({TgaHeaderBytes(Header(2, 32, 3, 1)), Bgra(kRed, 0), Bgra(kGreen, 0x80),
            Bgra(kBlue, 0xFF)}),
       3, 1, {kRed, kGreen, kBlue}},
      // Five bits each, times 8; the top bit is no colour.
      {"type 2, 16 bits",
       Cat({TgaHeaderBytes(Header(2, 16, 6, 1)), Word16(0x001F), Word16(0x03E0), Word16(0x7C00),
            Word16(0x7FFF), Word16(0x8000), Word16(0x8421)}),
       6, 1, {0x0000F8, 0x00F800, 0xF80000, 0xF8F8F8, 0x000000, 0x080808}},
      {"type 2: ID and colour map skipped",
       Cat({TgaHeaderBytes(TgaHeader{2, 24, 0, 1, 1, 3, 2, 24}), Bytes(3 + 6, 0xEE), Bgr(kRed)}),
       1, 1, {kRed}},
      // 15-bit entries take one whole byte each (the division rounds down).
      {"type 2: colour map entry size rounded down",
       Cat({TgaHeaderBytes(TgaHeader{2, 24, 0, 1, 1, 0, 3, 15}), Bytes(3, 0xEE), Bgr(kGreen)}),
       1, 1, {kGreen}},
      {"type 2: a pixel cut by the end is not used",
       Cat({TgaHeaderBytes(Header(2, 24, 2, 1, kTopToBottom)), Bgr(kRed), {0xFF, 0xFF}}),
       2, 1, {kRed, kUnfilled}},
      {"type 2: data beyond the image ignored",
       Cat({TgaHeaderBytes(Header(2, 24, 1, 1)), Bgr(kRed), Bgr(kGreen)}), 1, 1, {kRed}},
      // 3 x 2, bottom row first: one run fills the bottom row and the first
      // two pixels of the top row, a raw packet the last one.
      {"type 10, 24 bits: a run across rows, bottom row first",
       Cat({TgaHeaderBytes(Header(10, 24, 3, 2)), {0x84}, Bgr(kGrey), {0x00}, Bgr(kRed)}),
       3, 2, {kGrey, kGrey, kRed, kGrey, kGrey, kGrey}},
      {"type 10, 24 bits: raw values across rows, top row first",
       Cat({TgaHeaderBytes(Header(10, 24, 2, 2, kTopToBottom)), {0x02}, Bgr(kRed), Bgr(kGreen),
            Bgr(kBlue), {0x80}, Bgr(kWhite)}),
       2, 2, {kRed, kGreen, kBlue, kWhite}},
      {"type 10, 32 bits: alpha dropped in runs and raw values",
       Cat({TgaHeaderBytes(Header(10, 32, 3, 1)), {0x81}, Bgra(kBlue, 0x11), {0x00},
            Bgra(kRed, 0x22)}),
       3, 1, {kBlue, kBlue, kRed}},
      {"type 10: a run past the image is cut, later packets unused",
       Cat({TgaHeaderBytes(Header(10, 24, 2, 1)), {0xFF}, Bgr(kGreen), {0x80}, Bgr(kRed)}),
       2, 1, {kGreen, kGreen}},
      {"type 10: raw values past the image are cut",
       Cat({TgaHeaderBytes(Header(10, 24, 2, 1)), {0x03}, Bgr(kRed), Bgr(kGreen), Bgr(kBlue),
            Bgr(kWhite)}),
       2, 1, {kRed, kGreen}},
      {"type 10: data ends inside raw values",
       Cat({TgaHeaderBytes(Header(10, 24, 3, 1)), {0x02}, Bgr(kRed), {0x00, 0xFF}}),
       3, 1, {kRed, kUnfilled, kUnfilled}},
      {"type 10: a run without its value",
       Cat({TgaHeaderBytes(Header(10, 24, 2, 1)), {0x00}, Bgr(kBlue), {0x85, 0xFF}}),
       2, 1, {kBlue, kUnfilled}},
      {"type 10: no data at all", TgaHeaderBytes(Header(10, 32, 2, 1)), 2, 1,
       {kUnfilled, kUnfilled}},
      // The header puts the data 255 bytes past the header; the file ends
      // first. Nothing past the end is read.
      {"ID longer than the file", TgaHeaderBytes(TgaHeader{2, 24, 0, 1, 2, 255}), 1, 2,
       {kUnfilled, kUnfilled}},
      {"colour map longer than the file",
       Cat({TgaHeaderBytes(TgaHeader{10, 24, 0, 1, 1, 0, 65535, 32}), {0x80}, Bgr(kRed)}), 1, 1,
       {kUnfilled}},
  };
}

TEST(TgaDecoderTest, DecodesTheTable) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.file;  // exactly as long as the file
    TgaImage image;
    ASSERT_TRUE(DecodeTga(file.data(), file.size(), &image));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.pixels.size(), size_t(c.width) * c.height * 3);
    EXPECT_EQ(Colours(image), c.topDown);
  }
}

// The side image as shipped: 130 x 300, type 10, 32 bits, runs of 128
// crossing every row end; stored either way round it comes out upright.
TEST(TgaDecoderTest, RowOrderOfALargeRunLengthImage) {
  auto colourAt = [](int, int row) { return uint32_t(row) << 8 | 0x40; };
  for (bool topToBottom : {false, true}) {
    SCOPED_TRACE(topToBottom ? "top row first" : "bottom row first");
    const Bytes file = test::RunLengthTga(130, 300, topToBottom, colourAt);
    TgaImage image;
    ASSERT_TRUE(DecodeTga(file.data(), file.size(), &image));
    ASSERT_EQ(image.width, 130u);
    ASSERT_EQ(image.height, 300u);
    const std::vector<uint32_t> colours = Colours(image);
    for (int row = 0; row < 300; ++row) {
      for (int x = 0; x < 130; ++x) {
        ASSERT_EQ(colours[size_t(row) * 130 + x], colourAt(x, row)) << "row " << row << " x " << x;
      }
    }
  }
}

Bytes WithoutLastByte(Bytes bytes) {
  bytes.pop_back();
  return bytes;
}

struct RefusedCase {
  const char* name;
  Bytes file;
};

TEST(TgaDecoderTest, RefusesWhatItDoesNotDecode) {
  const RefusedCase cases[] = {
      {"empty", {}},
      {"17 bytes: no whole header", WithoutLastByte(TgaHeaderBytes(Header(2, 24, 1, 1)))},
      {"type 0: no image", Cat({TgaHeaderBytes(Header(0, 24, 1, 1)), Bgr(kRed)})},
      {"type 1: colour-mapped", Cat({TgaHeaderBytes(Header(1, 8, 1, 1)), {0}})},
      {"type 3: grey", Cat({TgaHeaderBytes(Header(3, 8, 1, 1)), {0}})},
      {"type 9: run-length colour-mapped", Cat({TgaHeaderBytes(Header(9, 8, 1, 1)), {0x80, 0}})},
      {"type 11: run-length grey", Cat({TgaHeaderBytes(Header(11, 8, 1, 1)), {0x80, 0}})},
      {"type 2, 8 bits", Cat({TgaHeaderBytes(Header(2, 8, 1, 1)), {0}})},
      {"type 2, 15 bits", Cat({TgaHeaderBytes(Header(2, 15, 1, 1)), Word16(0)})},
      {"type 2, 0 bits", TgaHeaderBytes(Header(2, 0, 1, 1))},
      {"type 10, 16 bits", Cat({TgaHeaderBytes(Header(10, 16, 1, 1)), {0x80}, Word16(0)})},
      {"width 0", Cat({TgaHeaderBytes(Header(2, 24, 0, 1)), Bgr(kRed)})},
      {"height 0", Cat({TgaHeaderBytes(Header(2, 24, 1, 0)), Bgr(kRed)})},
      {"more pixels than the limit", Cat({TgaHeaderBytes(Header(10, 24, 4097, 4096)), {0x80}})},
      {"65535 x 65535", Cat({TgaHeaderBytes(Header(2, 32, 65535, 65535)), Bgra(kRed, 0)})},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TgaImage image;
    image.width = 7;  // untouched on refusal
    EXPECT_FALSE(DecodeTga(c.file.data(), c.file.size(), &image));
    EXPECT_EQ(image.width, 7u);
    EXPECT_TRUE(image.pixels.empty());
  }
}

// The limit itself is allowed: 4096 x 4096 from a header and one packet.
TEST(TgaDecoderTest, TheLargestImageFromAShortFile) {
  const Bytes file = Cat({TgaHeaderBytes(Header(10, 24, 4096, 4096, kTopToBottom)), {0xFF},
                          Bgr(kWhite)});
  TgaImage image;
  ASSERT_TRUE(DecodeTga(file.data(), file.size(), &image));
  ASSERT_EQ(image.pixels.size(), size_t(kTgaMaxPixels) * 3);
  EXPECT_EQ(image.pixels[0], 0xFF);
  EXPECT_EQ(image.pixels[127 * 3 + 2], 0xFF);
  EXPECT_EQ(image.pixels[128 * 3], 0x00);  // unfilled after the one run
  EXPECT_EQ(image.pixels.back(), 0x00);
}

}  // namespace
}  // namespace quorvel
