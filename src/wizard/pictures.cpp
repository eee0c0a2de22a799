// Wizard user interface: LoadPicture's ways in their order (a "BM" file only
// as a bitmap; else icon, TGA, the OLE loader) and the two picture paths.
// The files are read through the platform layer, the images made by it.
#include "wizard/pictures.h"

#include <vector>

#include "platform/files.h"
#include "platform/memory.h"
#include "text/joined_text.h"
#include "wizard/tga_decoder.h"

namespace quorvel {
namespace {

using Bytes = std::vector<uint8_t>;

// The TGA decoder's largest image, uncompressed at 32 bits, with room for
// its ID and colour map; larger files are read by no way that needs bytes.
constexpr uint64_t kMaxPictureFileBytes = uint64_t(kTgaMaxPixels) * 4 + (1u << 20);

// The first min(file size, limit) bytes; empty when the file does not open
// or read.
Bytes ReadFileStart(const std::string& path, uint64_t limit) {
  Bytes bytes;
  platform::FileHandle file = platform::OpenFile(path, platform::FileAccess::Read);
  if (file == nullptr) return bytes;
  uint64_t size = 0;
  if (platform::FileSizeOf(file, &size) && size > 0) {
    const uint64_t wanted = size < limit ? size : limit;
    if (platform::CanAllocate(wanted)) bytes.resize(size_t(wanted));
    if (!bytes.empty() && !platform::ReadExact(file, bytes.data(), uint32_t(bytes.size()))) {
      bytes.clear();
    }
  }
  platform::CloseFile(file);
  return bytes;
}

// Palette bitmaps (8 bits or fewer) are held in the screen's format rather
// than as a section with a colour table; the section stays when that fails.
platform::Image LoadBitmapPicture(const std::string& path) {
  platform::Image section = platform::LoadBitmapFile(path, platform::BitmapMemory::Section);
  if (section.Empty() || platform::BitmapBitsPerPixel(section) > 8) return section;
  platform::Image device = platform::LoadBitmapFile(path, platform::BitmapMemory::Device);
  if (device.Empty()) return section;
  platform::ReleaseImage(section);
  return device;
}

// "..", and any name of dots and spaces only with two dots or more: Windows
// drops a name's trailing dots and spaces, and no picture is named so.
bool IsClimbingName(const std::string& part) {
  int dots = 0;
  for (char c : part) {
    if (c == '.') {
      ++dots;
    } else if (c != ' ') {
      return false;
    }
  }
  return dots >= 2;
}

}  // namespace

platform::Image LoadPicture(const std::string& path) {
  const Bytes start = ReadFileStart(path, 2);
  if (start.size() == 2 && start[0] == 'B' && start[1] == 'M') return LoadBitmapPicture(path);
  platform::Image icon = platform::LoadIconFile(path);
  if (!icon.Empty()) return icon;

  const Bytes file = ReadFileStart(path, kMaxPictureFileBytes + 1);
  if (file.empty() || file.size() > kMaxPictureFileBytes) return {};
  TgaImage tga;
  if (DecodeTga(file.data(), file.size(), &tga)) {
    platform::Image image = platform::MakeBitmapFromPixels(int(tga.width), int(tga.height),
                                                           tga.pixels.data());
    if (!image.Empty()) return image;
  }
  return platform::LoadPictureWithOle(file.data(), file.size());
}

std::string SideImageFile(const std::string& extractDir, const std::string& bitmapName) {
  if (bitmapName.empty()) return "";
  size_t partStart = 0;
  for (size_t i = 0; i <= bitmapName.size(); ++i) {
    if (i == bitmapName.size() || bitmapName[i] == '\\' || bitmapName[i] == '/') {
      if (IsClimbingName(bitmapName.substr(partStart, i - partStart))) return "";
      partStart = i + 1;
    }
  }
  return extractDir + bitmapName;
}

std::string HeaderIconFile(const std::string& extractDir) { return extractDir + "header.ico"; }

}  // namespace quorvel
