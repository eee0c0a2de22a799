// Wizard user interface, picture decoding: Truevision TGA files of the two
// true-colour kinds (type 2 uncompressed, type 10 run-length packets) into
// 24-bit pixels. Plain C++ over a byte buffer, no platform calls, so that it
// is tested and fuzzed natively; the side image's default file is one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {

// Decoded pixels: `height` rows from the top row down, each `width` pixels
// of three bytes (blue, green, red), rows without padding.
struct TgaImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// Larger images are refused, so that an 18-byte header cannot make a 32-bit
// installer ask for gigabytes: 16 Mi pixels (48 MiB of pixels, 4096 x 4096);
// the side image is 130 x 300.
constexpr uint32_t kTgaMaxPixels = 1u << 24;

// False, leaving `image` as it was, when the bytes are no TGA this decodes:
// shorter than the 18-byte header, an image type other than 2 or 10, a depth
// other than 16, 24 or 32 bits (type 10: 24 or 32), a width or height of 0,
// more than kTgaMaxPixels pixels, or no memory for them. Otherwise true;
// pixels that the data does not reach (a short file) are black.
// Right-to-left files (descriptor bit 4) are read as left-to-right.
bool DecodeTga(const uint8_t* data, size_t size, TgaImage* image);

}  // namespace quorvel
