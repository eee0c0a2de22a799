// Wizard tests, both targets: LoadPicture on real picture files, small ones
// made in the test (bitmaps of 24 and 8 bits, icons of 32 and 48 pixels,
// TGA files, a "header.ico" that is a bitmap, a GIF for the system's loader)
// and files that give no image; and the two picture paths. Natively the
// host layer measures the files, under Wine Windows' own loaders do.
#include "wizard/pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/wizard/picture_fixture.h"

namespace quorvel {
namespace {

using platform::ImageKind;
using test::Bytes;

uint32_t Gradient(int, int row) { return uint32_t(0x20 + row / 2) << 8 | 0x30; }

struct PictureCase {
  const char* name;
  Bytes file;
  ImageKind kind;
  int width, height;
};

TEST_F(PictureTest, EachFormatGivesAnImageOfItsKindAndSize) {
  const test::TgaHeader smallTga{2, 24, test::kTopToBottom, 3, 2};
  const PictureCase cases[] = {
      {"side.bmp", test::BmpFile(130, 300, 24), ImageKind::Bitmap, 130, 300},
      {"palette.bmp", test::BmpFile(20, 10, 8), ImageKind::Bitmap, 20, 10},
      {"header.ico", test::IcoFile(32), ImageKind::Icon, 32, 32},
      {"large.ico", test::IcoFile(48), ImageKind::Icon, 48, 48},
      {"splash.tga", test::RunLengthTga(130, 300, false, Gradient), ImageKind::Bitmap, 130, 300},
      {"upright.tga", test::RunLengthTga(130, 300, true, Gradient), ImageKind::Bitmap, 130, 300},
      {"small.tga", test::Cat({test::TgaHeaderBytes(smallTga), Bytes(18, 0x7F)}),
       ImageKind::Bitmap, 3, 2},
      {"bitmap-as-header.ico", test::BmpFile(32, 32, 24), ImageKind::Bitmap, 32, 32},
      {"side.gif", test::GifFile(7, 5), ImageKind::Bitmap, 7, 5},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Image image = LoadPicture(WritePicture(c.name, c.file));
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.kind, c.kind);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_TRUE(platform::ReleaseImage(image));
    EXPECT_FALSE(platform::ReleaseImage(image)) << "released twice";
  }
}

// A palette bitmap is held in the screen's format, not with 8 bits.
TEST_F(PictureTest, APaletteBitmapIsHeldInTheScreensFormat) {
  for (int bits : {8, 24}) {
    SCOPED_TRACE(bits);
    platform::Image image = LoadPicture(WritePicture("side.bmp", test::BmpFile(16, 4, bits)));
    ASSERT_FALSE(image.Empty());
    EXPECT_GT(platform::BitmapBitsPerPixel(image), 8);
    if (bits == 24) {
      // A section keeps the file's depth.
      EXPECT_EQ(platform::BitmapBitsPerPixel(image), 24);
    }
    EXPECT_TRUE(platform::ReleaseImage(image));
  }
}

TEST_F(PictureTest, FilesThatGiveNoImage) {
  test::TgaHeader colourMapped{1, 8, 0, 2, 2, 0, 2, 24};
  // Neither a core (12) nor an info header (40 or more).
  Bytes badHeaderBitmap = test::BmpFile(8, 8, 24);
  test::PutLe32(&badHeaderBitmap, 14, 7);
  struct NoImageCase {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty.tga", {}},
      {"text.tga", test::TextBytes("not a picture at all, but long enough for a header\r\n")},
      {"mapped.tga", test::Cat({test::TgaHeaderBytes(colourMapped), Bytes(6 + 4, 1)})},
      {"grey.tga", test::Cat({test::TgaHeaderBytes(test::TgaHeader{3, 8, 0, 2, 2}), Bytes(4, 9)})},
      {"bad-header.bmp", badHeaderBitmap},
      {"only-bm.bmp", test::TextBytes("BM")},
  };
  for (const NoImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(LoadPicture(WritePicture(c.name, c.file)).Empty());
  }
  EXPECT_TRUE(LoadPicture(folder_ + "missing.tga").Empty());
  EXPECT_TRUE(LoadPicture(folder_).Empty());
}

TEST(PicturePathsTest, SideImageAndHeaderIconInTheExtractionFolder) {
  const std::string dir = "C:\\TEMP\\{GUID}\\";
  struct PathCase {
    const char* bitmap;
    std::string path;
  } cases[] = {
      {"splash.tga", dir + "splash.tga"},
      {"side.bmp", dir + "side.bmp"},
      {"..side.bmp", dir + "..side.bmp"},
      {"sub\\.\\side.bmp", dir + "sub\\.\\side.bmp"},
      {"", ""},
      {"..\\side.bmp", ""},
      {"../side.bmp", ""},
      {"sub\\..\\..\\side.bmp", ""},
      {"...\\side.bmp", ""},
      {".. \\side.bmp", ""},
      {"..", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(SideImageFile(dir, c.bitmap), c.path) << c.bitmap;
  }
  EXPECT_EQ(HeaderIconFile(dir), dir + "header.ico");
}

}  // namespace
}  // namespace quorvel
