// Builder tests: sizes in the description's words. What PrgSize texts read
// as, the size proposed for a product, and where a written size is far
// enough from the real one for the check to say so.
#include "size_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorvel::pack {
namespace {

constexpr uint64_t kKb = 1024, kMb = kKb * 1024, kGb = kMb * 1024;

TEST(SizeTextTest, ReadsANumberAndTheUnitAfterIt) {
  struct Case {
    const char* text;
    bool read;
    uint64_t bytes;
  } const cases[] = {
      {"12 MB", true, 12 * kMb},
      {"12MB", true, 12 * kMb},
      {"1,5 GB", true, kGb + kGb / 2},        // a German decimal comma
      {"1.5 gb", true, kGb + kGb / 2},        // letter case does not count
      {"640 KB", true, 640 * kKb},
      {"640 KiB", true, 640 * kKb},
      {"ca. 3 megabytes", true, 3 * kMb},     // words before the number
      {"300 bytes", true, 300},
      {"2 MB (unpacked)", true, 2 * kMb},     // and after the unit
      {"12", false, 0},                       // no unit: no size
      {"12 MBit", false, 0},                  // no unit of ours
      {"twelve MB", false, 0},
      {"", false, 0},
      {"99999999999 GB", false, 0},           // beyond any drive
  };
  for (const Case& c : cases) {
    uint64_t bytes = 77;
    EXPECT_EQ(ReadSizeText(c.text, &bytes), c.read) << c.text;
    EXPECT_EQ(bytes, c.read ? c.bytes : 77u) << c.text;
  }
}

TEST(SizeTextTest, ProposesTheSizeRoundedUp) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "1 KB"},           {1, "1 KB"},           {1024, "1 KB"},
      {1025, "2 KB"},        {kMb - 1, "1024 KB"},  {kMb, "1 MB"},
      {kMb + 1, "1.1 MB"},   {12 * kMb + 400 * kKb, "12.4 MB"},
      {kGb - 1, "1024 MB"},  {2 * kGb, "2 GB"},     {2 * kGb + kMb, "2.1 GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
}

TEST(SizeTextTest, FarMeansMoreThanATenthAndMoreThanOneMegabyte) {
  struct Case {
    uint64_t written, real;
    bool far;
  } const cases[] = {
      {kMb, 7, false},                      // a tiny product may say 1 MB
      {kMb + 8, 7, true},
      {2 * kMb, 300 * kKb, true},
      {12 * kMb, 12 * kMb + 900 * kKb, false},  // within a tenth
      {10 * kMb, 12 * kMb, true},           // 2 MB and a sixth off
      {2 * kGb, 2 * kGb + 200 * kMb, false},
      {2 * kGb, 2 * kGb + 300 * kMb, true},
      {0, 5 * kMb, true},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeFarFrom(c.written, c.real), c.far) << c.written << " " << c.real;
}

}  // namespace
}  // namespace quorvel::pack
