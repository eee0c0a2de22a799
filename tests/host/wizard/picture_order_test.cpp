// Wizard tests, host: the order in which LoadPicture tries its ways, read
// from the host layer's record of every attempt: a "BM" file only as a
// bitmap (reloaded in the screen's format at 8 bits or fewer), else icon,
// then TGA pixels, then the OLE loader; the first image wins, and every
// image but the one returned is released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/host_control.h"
#include "unit/wizard/picture_fixture.h"
#include "wizard/pictures.h"
#include "wizard/tga_decoder.h"

namespace quorvel {
namespace {

using host::PictureWay;
using test::Bytes;

struct Attempt {
  PictureWay way;
  bool made;
  bool operator==(const Attempt& other) const { return way == other.way && made == other.made; }
};

std::vector<Attempt> Attempts() {
  std::vector<Attempt> attempts;
  for (const host::PictureCall& call : host::PictureCalls()) attempts.push_back({call.way, call.made});
  return attempts;
}

void PrintTo(const Attempt& attempt, std::ostream* out) {
  static const char* const kNames[] = {"section", "device", "icon", "pixels", "ole"};
  *out << kNames[int(attempt.way)] << (attempt.made ? "+" : "-");
}

using PictureOrderTest = PictureTest;

TEST_F(PictureOrderTest, WaysAreTriedInOrderUntilOneGivesAnImage) {
  const Bytes tga = test::RunLengthTga(4, 3, false, [](int x, int) { return uint32_t(x); });
  // A TGA whose ID length (66) and colour-map type happen to read "BM".
  test::TgaHeader bmTga{2, 24, 0, 1, 1, 'B'};
  Bytes startsWithBm =
      test::Cat({test::TgaHeaderBytes(bmTga), Bytes(size_t('B'), 0), test::Bgr(0xFF)});
  startsWithBm[1] = 'M';
  struct OrderCase {
    const char* name;
    Bytes file;
    std::vector<Attempt> attempts;
    bool image;
  } cases[] = {
      {"24-bit bitmap", test::BmpFile(4, 4, 24), {{PictureWay::BitmapSection, true}}, true},
      {"8-bit bitmap",
       test::BmpFile(4, 4, 8),
       {{PictureWay::BitmapSection, true}, {PictureWay::DeviceBitmap, true}},
       true},
      {"broken bitmap: no other way", test::TextBytes("BM and nothing that a bitmap needs"),
       {{PictureWay::BitmapSection, false}}, false},
      {"TGA starting with BM", startsWithBm, {{PictureWay::BitmapSection, false}}, false},
      {"icon", test::IcoFile(32), {{PictureWay::IconFile, true}}, true},
      {"TGA", tga, {{PictureWay::IconFile, false}, {PictureWay::Pixels, true}}, true},
      {"GIF",
       test::GifFile(3, 3),
       {{PictureWay::IconFile, false}, {PictureWay::Ole, true}},
       true},
      {"colour-mapped TGA",
       test::Cat({test::TgaHeaderBytes(test::TgaHeader{1, 8, 0, 1, 1, 0, 1, 24}), Bytes(4, 0)}),
       {{PictureWay::IconFile, false}, {PictureWay::Ole, false}},
       false},
      {"empty file", {}, {{PictureWay::IconFile, false}}, false},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetSandbox(root_);
    ASSERT_TRUE(platform::MakeSureFolderPathExists(folder_));
    platform::Image image = LoadPicture(WritePicture("picture", c.file));
    EXPECT_EQ(Attempts(), c.attempts);
    EXPECT_EQ(!image.Empty(), c.image);
    EXPECT_EQ(host::LiveImages(), c.image ? 1 : 0);
    if (c.image) {
      EXPECT_NE(host::ImageOf(image), nullptr);
    }
  }
}

// A way that fails (no GDI handles left, no OLE loader) hands on to the
// next one, or keeps what an earlier step gave.
TEST_F(PictureOrderTest, AFailingWayHandsOn) {
  struct FailureCase {
    const char* name;
    PictureWay failing;
    Bytes file;
    std::vector<Attempt> attempts;
    bool image;
  } cases[] = {
      {"palette bitmap keeps its section", PictureWay::DeviceBitmap, test::BmpFile(5, 3, 8),
       {{PictureWay::BitmapSection, true}, {PictureWay::DeviceBitmap, false}}, true},
      {"TGA goes on to the OLE loader", PictureWay::Pixels,
       test::RunLengthTga(2, 2, true, [](int, int) { return 0x123456u; }),
       {{PictureWay::IconFile, false}, {PictureWay::Pixels, false}, {PictureWay::Ole, false}},
       false},
      {"no OLE loader", PictureWay::Ole, test::GifFile(2, 2),
       {{PictureWay::IconFile, false}, {PictureWay::Ole, false}}, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetSandbox(root_);
    ASSERT_TRUE(platform::MakeSureFolderPathExists(folder_));
    host::FailPictureWay(c.failing);
    platform::Image image = LoadPicture(WritePicture("picture", c.file));
    EXPECT_EQ(Attempts(), c.attempts);
    EXPECT_EQ(!image.Empty(), c.image);
    EXPECT_EQ(host::LiveImages(), c.image ? 1 : 0);
  }
}

// The TGA way hands the decoder's rows to the bitmap unchanged: top row
// first, three bytes a pixel.
TEST_F(PictureOrderTest, TgaPixelsReachTheBitmapAsDecoded) {
  auto colourAt = [](int x, int row) { return uint32_t(row) << 16 | uint32_t(x) << 8 | 0x11; };
  const Bytes file = test::RunLengthTga(5, 4, false, colourAt);
  platform::Image image = LoadPicture(WritePicture("splash.tga", file));
  const host::HostImage* made = host::ImageOf(image);
  ASSERT_NE(made, nullptr);
  TgaImage decoded;
  ASSERT_TRUE(DecodeTga(file.data(), file.size(), &decoded));
  EXPECT_EQ(made->pixels, decoded.pixels);
  const size_t row2x1 = (2 * 5 + 1) * 3;
  EXPECT_EQ(made->pixels[row2x1 + 2], 2);  // red is the row
  EXPECT_EQ(made->pixels[row2x1 + 1], 1);  // green is x
}

}  // namespace
}  // namespace quorvel
