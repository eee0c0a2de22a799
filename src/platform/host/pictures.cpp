// Host platform layer, pictures: no GDI. Bitmap and icon files are checked
// and measured from their headers as LoadImageA would need them, the OLE
// loader knows GIF and bitmap headers, and every image is a table entry
// that tests can look at until it is released.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/pictures.h"

namespace quorvel {
namespace {

constexpr int kScreenBitsPerPixel = 32;

struct PictureState {
  std::vector<host::PictureCall> calls;
  std::map<uintptr_t, host::HostImage> images;
  std::vector<host::PictureWay> failing;
  uintptr_t nextHandle = 0x1000;
};

PictureState& State() {
  static PictureState state;
  return state;
}

using Bytes = std::vector<uint8_t>;

uint32_t Le16(const Bytes& bytes, size_t at) { return bytes[at] | uint32_t(bytes[at + 1]) << 8; }
uint32_t Le32(const Bytes& bytes, size_t at) { return Le16(bytes, at) | Le16(bytes, at + 2) << 16; }

// The whole file; nothing for a folder or a file that does not open.
Bytes FileBytes(const std::string& path) {
  Bytes bytes;
  const int fd = open(host::HostPath(path).c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.resize(size_t(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got <= 0) break;
      done += size_t(got);
    }
    bytes.resize(done);
  }
  close(fd);
  return bytes;
}

platform::Image Record(host::PictureWay way, const std::string& path, host::HostImage image,
                       bool made) {
  PictureState& state = State();
  for (host::PictureWay failing : state.failing) made = made && failing != way;
  state.calls.push_back(host::PictureCall{way, path, made});
  if (!made) return {};
  uintptr_t handle = state.nextHandle++;
  platform::Image result{reinterpret_cast<void*>(handle), image.kind, image.width, image.height};
  state.images.emplace(handle, std::move(image));
  return result;
}

bool ValidDepth(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// "BM" and a whole core (12-byte) or info (40+) header. The rows are not
// checked: Wine's LoadImageA makes a bitmap of a file cut short.
bool MeasureBitmapFile(const Bytes& file, host::HostImage* image) {
  if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') return false;
  const uint32_t headerSize = Le32(file, 14);
  int64_t width, height;
  uint32_t bits;
  if (headerSize == 12) {
    width = Le16(file, 18);
    height = Le16(file, 20);
    bits = Le16(file, 24);
  } else if (headerSize >= 40 && file.size() >= 14 + uint64_t(headerSize)) {
    width = int32_t(Le32(file, 18));
    height = int32_t(Le32(file, 22));
    bits = Le16(file, 28);
  } else {
    return false;
  }
  if (height < 0) height = -height;  // rows stored from the top down
  if (width <= 0 || height == 0 || !ValidDepth(bits)) return false;
  *image = host::HostImage{platform::ImageKind::Bitmap, int(width), int(height), int(bits), {}};
  return true;
}

// Directory (reserved 0, type 1), the first image's entry and its data.
bool MeasureIconFile(const Bytes& file, host::HostImage* image) {
  if (file.size() < 6 + 16 || Le16(file, 0) != 0 || Le16(file, 2) != 1 || Le16(file, 4) == 0) {
    return false;
  }
  if (file.size() < 6 + 16 * uint64_t(Le16(file, 4))) return false;
  const uint64_t dataSize = Le32(file, 14), dataOffset = Le32(file, 18);
  if (dataSize < 40 || dataOffset + dataSize > file.size()) return false;
  // A stored 0 means 256 pixels.
  const int width = file[6] == 0 ? 256 : file[6], height = file[7] == 0 ? 256 : file[7];
  *image = host::HostImage{platform::ImageKind::Icon, width, height, 0, {}};
  return true;
}

bool MeasureGifFile(const Bytes& file, host::HostImage* image) {
  if (file.size() < 13 ||
      (std::memcmp(file.data(), "GIF87a", 6) != 0 && std::memcmp(file.data(), "GIF89a", 6) != 0)) {
    return false;
  }
  const int width = int(Le16(file, 6)), height = int(Le16(file, 8));
  if (width == 0 || height == 0) return false;
  *image = host::HostImage{platform::ImageKind::Bitmap, width, height, kScreenBitsPerPixel, {}};
  return true;
}

}  // namespace

namespace host {

const std::vector<PictureCall>& PictureCalls() { return State().calls; }
void FailPictureWay(PictureWay way) { State().failing.push_back(way); }

const HostImage* ImageOf(const platform::Image& image) {
  auto found = State().images.find(reinterpret_cast<uintptr_t>(image.handle));
  return found == State().images.end() ? nullptr : &found->second;
}

int LiveImages() { return int(State().images.size()); }

namespace detail {
void ResetPictures() { State() = PictureState(); }
}  // namespace detail
}  // namespace host

namespace platform {

Image LoadBitmapFile(const std::string& path, BitmapMemory memory) {
  host::HostImage image;
  const bool made = MeasureBitmapFile(FileBytes(path), &image);
  if (memory == BitmapMemory::Device) image.bitsPerPixel = kScreenBitsPerPixel;
  return Record(memory == BitmapMemory::Section ? host::PictureWay::BitmapSection
                                                : host::PictureWay::DeviceBitmap,
                path, std::move(image), made);
}

int BitmapBitsPerPixel(const Image& image) {
  const host::HostImage* known = host::ImageOf(image);
  return known == nullptr || known->kind != ImageKind::Bitmap ? 0 : known->bitsPerPixel;
}

Image LoadIconFile(const std::string& path) {
  host::HostImage image;
  const bool made = MeasureIconFile(FileBytes(path), &image);
  return Record(host::PictureWay::IconFile, path, std::move(image), made);
}

Image MakeBitmapFromPixels(int width, int height, const uint8_t* pixels) {
  const bool made = width > 0 && height > 0 && pixels != nullptr;
  host::HostImage image{ImageKind::Bitmap, width, height, 24, {}};
  if (made) image.pixels.assign(pixels, pixels + size_t(width) * size_t(height) * 3);
  return Record(host::PictureWay::Pixels, "", std::move(image), made);
}

Image LoadPictureWithOle(const uint8_t* bytes, size_t size) {
  host::HostImage image;
  Bytes file = bytes == nullptr ? Bytes() : Bytes(bytes, bytes + size);
  bool made = MeasureGifFile(file, &image) || MeasureBitmapFile(file, &image);
  image.bitsPerPixel = kScreenBitsPerPixel;  // a copy in the screen's format
  return Record(host::PictureWay::Ole, "", std::move(image), made);
}

bool ReleaseImage(const Image& image) {
  return State().images.erase(reinterpret_cast<uintptr_t>(image.handle)) == 1;
}

}  // namespace platform
}  // namespace quorvel
