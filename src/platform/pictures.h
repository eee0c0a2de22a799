// Platform layer, pictures: an image (a bitmap or an icon) that an image
// control of a form can show.
#pragma once

namespace quorvel::platform {

enum class ImageKind { Bitmap, Icon };

struct Image {
  void* handle = nullptr;  // HBITMAP or HICON; nullptr: no image
  ImageKind kind = ImageKind::Bitmap;
  int width = 0, height = 0;
  bool Empty() const { return handle == nullptr; }
};

}  // namespace quorvel::platform
