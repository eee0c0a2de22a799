// Wizard user interface, picture decoding: the TGA reader. Every read is
// checked against the one end of the input; pixels go out through a cursor
// that knows the row order and stops at the image's last pixel, so that
// packets running past the image or data ending early need no special case.
#include "wizard/tga_decoder.h"

#include <utility>

#include "platform/memory.h"

namespace quorvel {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTypeTrueColour = 2;
constexpr uint8_t kTypeRunLengthTrueColour = 10;
constexpr uint8_t kDescriptorTopToBottom = 0x20;
constexpr uint8_t kRepeatPacket = 0x80;

uint32_t Little16(const uint8_t* bytes) { return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8; }

// Takes pixels in file order and puts each into its row of the top-down
// output: files stored bottom row first fill the rows upwards.
class PixelCursor {
 public:
  PixelCursor(TgaImage* image, bool firstRowIsTop)
      : pixels_(image->pixels.data()),
        rowBytes_(size_t(image->width) * 3),
        left_(size_t(image->width) * image->height),
        firstRowIsTop_(firstRowIsTop),
        rowStart_(firstRowIsTop ? 0 : rowBytes_ * (image->height - 1)) {}

  bool Full() const { return left_ == 0; }

  // Three bytes of a 24- or 32-bit value, or the five-bit fields of a
  // 16-bit one; the caller checks that they are there.
  void Put(const uint8_t* value, size_t valueBytes) {
    uint8_t* out = pixels_ + rowStart_ + column_;
    if (valueBytes == 2) {
      uint32_t v = Little16(value);
      out[0] = uint8_t((v & 31) * 8);
      out[1] = uint8_t(((v >> 5) & 31) * 8);
      out[2] = uint8_t(((v >> 10) & 31) * 8);
    } else {
      out[0] = value[0];
      out[1] = value[1];
      out[2] = value[2];
    }
    --left_;
    column_ += 3;
    if (column_ == rowBytes_ && left_ > 0) {
      column_ = 0;
      rowStart_ = firstRowIsTop_ ? rowStart_ + rowBytes_ : rowStart_ - rowBytes_;
    }
  }

 private:
  uint8_t* pixels_;
  size_t rowBytes_;
  size_t left_;
  bool firstRowIsTop_;
  size_t rowStart_;
  size_t column_ = 0;
};

void DecodeUncompressed(const uint8_t* data, const uint8_t* end, size_t valueBytes,
                        PixelCursor* cursor) {
  while (!cursor->Full() && size_t(end - data) >= valueBytes) {
    cursor->Put(data, valueBytes);
    data += valueBytes;
  }
}

// Packets fill the image across row ends; the last one is cut at the
// image's end, and a packet whose values are missing ends the decoding.
void DecodeRunLength(const uint8_t* data, const uint8_t* end, size_t valueBytes,
                     PixelCursor* cursor) {
  while (!cursor->Full() && data < end) {
    const uint8_t packet = *data++;
    if (packet & kRepeatPacket) {
      if (size_t(end - data) < valueBytes) return;
      for (int count = packet - 127; count > 0 && !cursor->Full(); --count) {
        cursor->Put(data, valueBytes);
      }
      data += valueBytes;
    } else {
      for (int count = packet + 1; count > 0 && !cursor->Full(); --count) {
        if (size_t(end - data) < valueBytes) return;
        cursor->Put(data, valueBytes);
        data += valueBytes;
      }
    }
  }
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, TgaImage* image) {
  if (data == nullptr || size < kHeaderSize) return false;
  const uint8_t type = data[2];
  const uint32_t width = Little16(data + 12), height = Little16(data + 14);
  const uint8_t bitsPerPixel = data[16], descriptor = data[17];
  const bool runLength = type == kTypeRunLengthTrueColour;
  if (type != kTypeTrueColour && !runLength) return false;
  const bool depthDecoded = bitsPerPixel == 24 || bitsPerPixel == 32 || (bitsPerPixel == 16 && !runLength);
  if (!depthDecoded || width == 0 || height == 0 || width * height > kTgaMaxPixels) return false;

  // The pixel data follows the ID and the colour map, whatever its kind;
  // a header that places it past the end leaves no data, not a bad read.
  const size_t colourMapBytes = size_t(Little16(data + 5)) * (data[7] / 8);
  const size_t dataStart = kHeaderSize + data[0] + colourMapBytes;
  const uint8_t* end = data + size;
  const uint8_t* pixelData = dataStart < size ? data + dataStart : end;

  TgaImage decoded;
  decoded.width = width;
  decoded.height = height;
  if (!platform::CanAllocate(uint64_t(width) * height * 3)) return false;
  decoded.pixels.assign(size_t(width) * height * 3, 0);
  PixelCursor cursor(&decoded, (descriptor & kDescriptorTopToBottom) != 0);
  const size_t valueBytes = bitsPerPixel / 8;
  if (runLength) {
    DecodeRunLength(pixelData, end, valueBytes, &cursor);
  } else {
    DecodeUncompressed(pixelData, end, valueBytes, &cursor);
  }
  *image = std::move(decoded);
  return true;
}

}  // namespace quorvel
