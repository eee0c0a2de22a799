// Wizard tests, shared: small picture files made in the test, byte by byte
// as their formats lay them out: TGA headers and pixel values, bitmap files
// (24 and 8 bits), icon files (32-bit colour with mask) and GIF files.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quorvel::test {

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
inline Bytes Repeat(const Bytes& part, size_t times) {
  Bytes all;
  for (size_t i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}
inline void PutLe16(Bytes* bytes, size_t at, uint32_t value) {
  (*bytes)[at] = uint8_t(value);
  (*bytes)[at + 1] = uint8_t(value >> 8);
}
inline void PutLe32(Bytes* bytes, size_t at, uint32_t value) {
  PutLe16(bytes, at, value & 0xFFFF);
  PutLe16(bytes, at + 2, value >> 16);
}

// Pixel values as a TGA file stores them; colours are written 0xRRGGBB.
inline Bytes Bgr(uint32_t rgb) { return {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)}; }
inline Bytes Bgra(uint32_t rgb, uint8_t alpha) { return Cat({Bgr(rgb), {alpha}}); }
inline Bytes Word16(uint32_t value) { return {uint8_t(value), uint8_t(value >> 8)}; }

struct TgaHeader {
  uint8_t type = 2;
  uint8_t bits = 24;
  uint8_t descriptor = 0;  // 0x20: first row is the top row
  uint16_t width = 1, height = 1;
  uint8_t idLength = 0;
  uint16_t mapEntries = 0;
  uint8_t mapBits = 0;
};
constexpr uint8_t kTopToBottom = 0x20;

// The 18 header bytes only; ID and colour map are the caller's to append.
inline Bytes TgaHeaderBytes(const TgaHeader& header) {
  Bytes bytes(18, 0);
  bytes[0] = header.idLength;
  bytes[1] = header.mapEntries != 0 ? 1 : 0;
  bytes[2] = header.type;
  PutLe16(&bytes, 5, header.mapEntries);
  bytes[7] = header.mapBits;
  PutLe16(&bytes, 12, header.width);
  PutLe16(&bytes, 14, header.height);
  bytes[16] = header.bits;
  bytes[17] = header.descriptor;
  return bytes;
}

// A type 10, 32-bit TGA of the colours colourAt(x, row) (row 0 at the
// top), bottom row first unless topToBottom: runs of up to 128 equal
// values over the pixels in file order, crossing row ends, single values
// as raw packets.
template <typename ColourAt>
Bytes RunLengthTga(uint16_t width, uint16_t height, bool topToBottom, ColourAt colourAt) {
  TgaHeader header{10, 32, uint8_t((topToBottom ? kTopToBottom : 0) | 8), width, height};
  std::vector<uint32_t> fileOrder;
  for (int i = 0; i < height; ++i) {
    const int row = topToBottom ? i : height - 1 - i;
    for (int x = 0; x < width; ++x) fileOrder.push_back(colourAt(x, row));
  }
  Bytes file = TgaHeaderBytes(header);
  for (size_t at = 0; at < fileOrder.size();) {
    size_t run = 1;
    while (run < 128 && at + run < fileOrder.size() && fileOrder[at + run] == fileOrder[at]) ++run;
    file.push_back(run == 1 ? 0x00 : uint8_t(127 + run));
    const Bytes value = Bgra(fileOrder[at], 0x80);
    file.insert(file.end(), value.begin(), value.end());
    at += run;
  }
  return file;
}

// A bitmap file, bottom row first. 24 bits: every pixel 0xRRGGBB `colour`;
// 8 bits: a grey colour table and pixel values that run along the row.
inline Bytes BmpFile(int width, int height, int bits, uint32_t colour = 0x336699) {
  const size_t tableBytes = bits == 8 ? 256 * 4 : 0;
  const size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
  const size_t dataStart = 14 + 40 + tableBytes;
  Bytes file(dataStart + rowBytes * height, 0);
  file[0] = 'B';
  file[1] = 'M';
  PutLe32(&file, 2, uint32_t(file.size()));
  PutLe32(&file, 10, uint32_t(dataStart));
  PutLe32(&file, 14, 40);
  PutLe32(&file, 18, uint32_t(width));
  PutLe32(&file, 22, uint32_t(height));
  PutLe16(&file, 26, 1);
  PutLe16(&file, 28, uint32_t(bits));
  PutLe32(&file, 34, uint32_t(rowBytes * height));
  for (size_t i = 0; i < tableBytes / 4; ++i) {
    file[54 + i * 4] = file[55 + i * 4] = file[56 + i * 4] = uint8_t(i);
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &file[dataStart + rowBytes * y];
    for (int x = 0; x < width; ++x) {
      if (bits == 8) {
        row[x] = uint8_t(x * 7);
      } else {
        row[x * 3] = uint8_t(colour);
        row[x * 3 + 1] = uint8_t(colour >> 8);
        row[x * 3 + 2] = uint8_t(colour >> 16);
      }
    }
  }
  return file;
}

// An icon file of one square 32-bit image (opaque, 0xRRGGBB `colour`).
inline Bytes IcoFile(int size, uint32_t colour = 0x2060A0) {
  const size_t colourBytes = size_t(size) * size * 4;
  const size_t maskBytes = size_t((size + 31) / 32 * 4) * size;
  const size_t imageBytes = 40 + colourBytes + maskBytes;
  Bytes file(6 + 16 + imageBytes, 0);
  PutLe16(&file, 2, 1);  // type: icon
  PutLe16(&file, 4, 1);  // one image
  file[6] = file[7] = uint8_t(size == 256 ? 0 : size);
  PutLe16(&file, 10, 1);   // planes
  PutLe16(&file, 12, 32);  // bits
  PutLe32(&file, 14, uint32_t(imageBytes));
  PutLe32(&file, 18, 22);
  PutLe32(&file, 22, 40);
  PutLe32(&file, 26, uint32_t(size));
  PutLe32(&file, 30, uint32_t(size * 2));  // colour and mask, one above the other
  PutLe16(&file, 34, 1);
  PutLe16(&file, 36, 32);
  PutLe32(&file, 42, uint32_t(colourBytes + maskBytes));
  for (size_t i = 0; i < colourBytes; i += 4) {
    file[62 + i] = uint8_t(colour);
    file[63 + i] = uint8_t(colour >> 8);
    file[64 + i] = uint8_t(colour >> 16);
    file[65 + i] = 0xFF;
  }
  return file;  // the mask stays 0: every pixel drawn
}

// A GIF of one colour: 2-bit LZW codes, 3 bits wide, with a clear code
// before every two pixels so that the code table never grows.
inline Bytes GifFile(uint16_t width, uint16_t height) {
  Bytes file = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0xF1, 0, 0};
  PutLe16(&file, 6, width);
  PutLe16(&file, 8, height);
  file.insert(file.end(), {0x20, 0x60, 0xA0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});  // 4 colours
  file.insert(file.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // image descriptor
  PutLe16(&file, file.size() - 5, width);
  PutLe16(&file, file.size() - 3, height);
  std::vector<int> codes;
  for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel) {
    if (pixel % 2 == 0) codes.push_back(4);  // clear
    codes.push_back(0);
  }
  codes.push_back(5);  // end
  Bytes data;
  uint32_t bits = 0, held = 0;
  for (int code : codes) {
    bits |= uint32_t(code) << held;
    for (held += 3; held >= 8; held -= 8, bits >>= 8) data.push_back(uint8_t(bits));
  }
  if (held > 0) data.push_back(uint8_t(bits));
  file.push_back(2);  // minimum code size
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t length = data.size() - at < 255 ? data.size() - at : 255;
    file.push_back(uint8_t(length));
    file.insert(file.end(), data.begin() + long(at), data.begin() + long(at + length));
  }
  file.push_back(0);     // end of the data
  file.push_back(0x3B);  // trailer
  return file;
}

inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace quorvel::test
