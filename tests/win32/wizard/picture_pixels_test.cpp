// Wizard tests, Win32: what the real images hold, read back with GetDIBits:
// TGA pixels upright whichever row order the file has (rows of an odd width,
// so the four-byte padding of DIB rows shows), a palette bitmap after its
// reload, a GIF through the OLE loader, and a metafile drawn by it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/wizard/picture_fixture.h"
#include "wizard/pictures.h"

namespace quorvel {
namespace {

using test::Bytes;

// The bitmap's pixels as 0xRRGGBB, top row first; empty on failure.
std::vector<uint32_t> PixelsOf(const platform::Image& image) {
  std::vector<uint32_t> pixels(size_t(image.width) * image.height);
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = image.width;
  format.bmiHeader.biHeight = -image.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  int rows = GetDIBits(screen, static_cast<HBITMAP>(image.handle), 0, UINT(image.height),
                       pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != image.height) return {};
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

using PicturePixelsTest = PictureTest;

TEST_F(PicturePixelsTest, TgaComesOutUprightWithItsColours) {
  auto colourAt = [](int x, int row) { return uint32_t(row * 0x50) << 16 | uint32_t(x * 0x40) << 8 | 0x0F; };
  std::vector<uint32_t> expected;
  for (int row = 0; row < 4; ++row) {
    for (int x = 0; x < 3; ++x) expected.push_back(colourAt(x, row));
  }
  for (bool topToBottom : {false, true}) {
    SCOPED_TRACE(topToBottom ? "top row first" : "bottom row first");
    platform::Image image =
        LoadPicture(WritePicture("splash.tga", test::RunLengthTga(3, 4, topToBottom, colourAt)));
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(PixelsOf(image), expected);
    EXPECT_TRUE(platform::ReleaseImage(image));
  }
}

TEST_F(PicturePixelsTest, PaletteBitmapKeepsItsColoursAfterTheReload) {
  platform::Image image = LoadPicture(WritePicture("side.bmp", test::BmpFile(5, 2, 8)));
  ASSERT_FALSE(image.Empty());
  std::vector<uint32_t> pixels = PixelsOf(image);
  ASSERT_EQ(pixels.size(), 10u);
  for (int x = 0; x < 5; ++x) {
    const uint32_t grey = uint32_t(x * 7) * 0x010101;  // index x * 7 of a grey table
    EXPECT_EQ(pixels[x], grey) << x;
    EXPECT_EQ(pixels[5 + x], grey) << x;
  }
  EXPECT_TRUE(platform::ReleaseImage(image));
}

TEST_F(PicturePixelsTest, GifThroughTheOleLoaderIsACopyThatOutlivesIt) {
  platform::Image image = LoadPicture(WritePicture("side.gif", test::GifFile(6, 3)));
  ASSERT_FALSE(image.Empty());
  // The first colour of the GIF's table; the loader's own bitmap is gone.
  EXPECT_EQ(PixelsOf(image), std::vector<uint32_t>(18, 0x2060A0));
  EXPECT_TRUE(platform::ReleaseImage(image));
}

// A metafile has no bitmap of its own: it is drawn at its size on the
// screen, 1 inch x 0.5 inch at the prefix's 96 pixels per inch.
TEST_F(PicturePixelsTest, MetafileIsDrawnIntoABitmapOfItsSize) {
  RECT frame = {0, 0, 2540, 1270};  // hundredths of a millimetre
  HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(recorder, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all = {0, 0, 96, 48};
  FillRect(recorder, &all, red);
  DeleteObject(red);
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  ASSERT_NE(metafile, nullptr);
  Bytes bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(GetEnhMetaFileBits(metafile, UINT(bytes.size()), bytes.data()), bytes.size());
  DeleteEnhMetaFile(metafile);

  platform::Image image = platform::LoadPictureWithOle(bytes.data(), bytes.size());
  ASSERT_FALSE(image.Empty());
  EXPECT_EQ(image.kind, platform::ImageKind::Bitmap);
  // The frame's bounds are inclusive: a pixel more either way is the same picture.
  EXPECT_NEAR(image.width, 96, 1);
  EXPECT_NEAR(image.height, 48, 1);
  std::vector<uint32_t> pixels = PixelsOf(image);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(pixels[size_t(image.width) * (image.height / 2) + image.width / 2], 0xFF0000u);
  EXPECT_TRUE(platform::ReleaseImage(image));
}

TEST_F(PicturePixelsTest, OleLoaderRefusesWhatItCannotRead) {
  const Bytes cases[] = {test::TextBytes("no picture"), Bytes(1, 0), Bytes(4096, 0xFF)};
  for (const Bytes& bytes : cases) {
    EXPECT_TRUE(platform::LoadPictureWithOle(bytes.data(), bytes.size()).Empty()) << bytes.size();
  }
  EXPECT_TRUE(platform::LoadPictureWithOle(nullptr, 0).Empty());
}

}  // namespace
}  // namespace quorvel
