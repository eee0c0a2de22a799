// The encoder's counted cost of long-match distances at every index width
// against the code's own length, for distances at the edges of the gamma
// classes (where x + 3 crosses a power of two) and of 32 bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload/block_code_costs.h"

namespace quorvel::block_costs {
namespace {

TEST(LongDistanceCounts, CostsWhatTheCodesCostAtEveryWidth) {
  std::vector<uint32_t> distances = {1, 2, 3, 4, 5, 6, 7, 8, 9, 127, 128, 638, 639, 14334, 14335,
                                     65535, 65536, 0xFFFFFFFFu};
  for (uint32_t bit = 2; bit < 32; ++bit) {
    for (uint32_t below = 1; below <= 7 && below < (1u << bit); ++below) {
      distances.push_back((1u << bit) - below);
    }
  }
  LongDistanceCounts all;
  for (uint32_t distance : distances) {
    LongDistanceCounts one;
    one.Add(distance);
    all.Add(distance);
    for (uint32_t width = 1; width <= format::kMaxIndexWidth; ++width) {
      SCOPED_TRACE("distance " + std::to_string(distance) + " width " + std::to_string(width));
      EXPECT_EQ(one.Cost(width), LongDistance(distance, width));
    }
  }
  for (uint32_t width = 1; width <= format::kMaxIndexWidth; ++width) {
    uint64_t sum = 0;
    for (uint32_t distance : distances) sum += LongDistance(distance, width);
    EXPECT_EQ(all.Cost(width), sum) << "width " << width;
  }
}

}  // namespace
}  // namespace quorvel::block_costs
