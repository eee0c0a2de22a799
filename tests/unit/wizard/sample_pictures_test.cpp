// Wizard tests, both targets: the sample product's own pictures, as the
// wizard loads them from its extraction folder: the side image is a
// 130 x 300 run-length TGA of 32 bits stored bottom row first (so the
// usual row order is what the demo shows), the header icon 32 x 32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/source_files.h"
#include "wizard/pictures.h"
#include "wizard/tga_decoder.h"

namespace quorvel {
namespace {

std::string SampleFile(const std::string& name) { return test::SourcePath("examples/sample/" + name); }

std::vector<uint8_t> SampleBytes(const std::string& name) {
  const std::string bytes = test::SourceBytes("examples/sample/" + name);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(SamplePicturesTest, SideImageIsTheDefaultKindOfTga) {
  const std::vector<uint8_t> file = SampleBytes("splash.tga");
  ASSERT_GE(file.size(), 18u);
  EXPECT_EQ(file[2], 10);             // run-length true-colour
  EXPECT_EQ(file[16], 32);            // bits per pixel
  EXPECT_EQ(file[17] & 0x20, 0);      // bottom row first
  TgaImage image;
  ASSERT_TRUE(DecodeTga(file.data(), file.size(), &image));
  ASSERT_EQ(image.width, 130u);
  ASSERT_EQ(image.height, 300u);
  // Upright: the gradient runs from dark at the top to light at the bottom.
  auto brightness = [&](size_t row) {
    const uint8_t* pixel = &image.pixels[row * 130 * 3];
    return pixel[0] + pixel[1] + pixel[2];
  };
  EXPECT_LT(brightness(0), brightness(299));
}

TEST(SamplePicturesTest, LoadPictureGivesTheSizesTheWizardIsDesignedFor) {
  struct SampleCase {
    const char* name;
    platform::ImageKind kind;
    int width, height;
  } cases[] = {
      {"splash.tga", platform::ImageKind::Bitmap, 130, 300},
      {"header.ico", platform::ImageKind::Icon, 32, 32},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Image image = LoadPicture(SampleFile(c.name));
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.kind, c.kind);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_TRUE(platform::ReleaseImage(image));
  }
}

}  // namespace
}  // namespace quorvel
