// libFuzzer target of DecodeTga: arbitrary files, copied to a heap buffer of
// their exact length so that AddressSanitizer sees any read past the end. A
// decoded image has the header's size within the limit and three bytes a
// pixel; the same file with the other row order (descriptor bit 5) gives
// the same rows in reverse order.
#include <cstdint>
#include <cstring>
#include <vector>

#include "wizard/tga_decoder.h"

namespace {

// Headers asking for more pixels are only decoded by the unit tests: here
// they would spend the fuzzer's time on clearing memory.
constexpr uint32_t kFuzzedPixels = 1u << 20;

uint32_t Le16(const uint8_t* bytes) { return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 18 && Le16(data + 12) * Le16(data + 14) > kFuzzedPixels) return 0;
  std::vector<uint8_t> file(data, data + size);
  quorvel::TgaImage image;
  if (!quorvel::DecodeTga(file.data(), file.size(), &image)) {
    if (!image.pixels.empty() || image.width != 0) __builtin_trap();
    return 0;
  }
  if (image.width != Le16(data + 12) || image.height != Le16(data + 14)) __builtin_trap();
  if (image.width == 0 || image.height == 0) __builtin_trap();
  if (image.pixels.size() != size_t(image.width) * image.height * 3) __builtin_trap();

  file[17] ^= 0x20;
  quorvel::TgaImage flipped;
  if (!quorvel::DecodeTga(file.data(), file.size(), &flipped)) __builtin_trap();
  const size_t rowBytes = size_t(image.width) * 3;
  for (size_t row = 0; row < image.height; ++row) {
    const size_t other = image.height - 1 - row;
    if (std::memcmp(&image.pixels[row * rowBytes], &flipped.pixels[other * rowBytes], rowBytes) != 0) {
      __builtin_trap();
    }
  }
  return 0;
}
