// Platform layer, pictures: an image (a bitmap or an icon) that an image
// control of a form can show, and the system's ways of making one: bitmap
// and icon files, decoded pixels, and the OLE picture loader for the
// formats Windows reads itself. The choice among them is the wizard's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel::platform {

enum class ImageKind { Bitmap, Icon };

struct Image {
  void* handle = nullptr;  // HBITMAP or HICON; nullptr: no image
  ImageKind kind = ImageKind::Bitmap;
  int width = 0, height = 0;
  bool Empty() const { return handle == nullptr; }
};

// How a bitmap file is held: as a device-independent section (the file's
// own depth) or as an ordinary bitmap of the screen's format.
enum class BitmapMemory { Section, Device };

// LoadImageA of a Windows bitmap file ("BM"); empty when it does not load.
Image LoadBitmapFile(const std::string& path, BitmapMemory memory);
// The bits per pixel of a bitmap (a section: the file's depth); 0 for an
// icon or no image.
int BitmapBitsPerPixel(const Image& image);
// LoadImageA of an icon file at the size stored in it; empty when it does
// not load.
Image LoadIconFile(const std::string& path);
// A bitmap of `height` rows from the top down, each `width` pixels of three
// bytes (blue, green, red), rows without padding; empty when it cannot be
// made.
Image MakeBitmapFromPixels(int width, int height, const uint8_t* pixels);
// OleLoadPicture over a file's bytes (whatever formats the system reads:
// GIF, JPEG, bitmaps, metafiles, ...), turned into a bitmap of the picture's
// size; empty when the loader is missing or refuses the bytes.
Image LoadPictureWithOle(const uint8_t* bytes, size_t size);
// Frees the image's handle (DeleteObject or DestroyIcon); false for an
// empty image or a handle that was no longer one.
bool ReleaseImage(const Image& image);

}  // namespace quorvel::platform
