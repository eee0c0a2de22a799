// Win32 platform layer, pictures: LoadImageA for bitmap and icon files, a
// DIB section from decoded pixels, and OleLoadPicture (oleaut32, loaded from
// the System folder only when a picture needs it) for the other formats.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstdlib>
#include <cstring>

#include "platform/pictures.h"
#include "platform/win32/dll_loading.h"

namespace quorvel::platform {
namespace {

using OleLoadPictureFn = HRESULT(WINAPI*)(LPSTREAM, LONG, BOOL, REFIID, LPVOID*);
constexpr int kHimetricPerInch = 2540;  // hundredths of a millimetre

// The image of a bitmap handle with its size; the handle is freed when its
// size cannot be read.
Image BitmapImage(HBITMAP bitmap) {
  if (bitmap == nullptr) return {};
  BITMAP info;
  if (GetObjectA(bitmap, sizeof info, &info) != sizeof info) {
    DeleteObject(bitmap);
    return {};
  }
  return Image{bitmap, ImageKind::Bitmap, info.bmWidth, std::abs(info.bmHeight)};
}

// A stream over a copy of the bytes; the stream frees the copy on release.
IStream* StreamOverCopy(const uint8_t* bytes, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return nullptr;
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream)) || stream == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  return stream;
}

// Metafiles and icons have no bitmap of their own: they are drawn at their
// size on the screen into one, over the dialog colour where they leave the
// ground free.
Image RenderedPicture(IPicture* picture) {
  OLE_XSIZE_HIMETRIC himetricWidth = 0;
  OLE_YSIZE_HIMETRIC himetricHeight = 0;
  if (FAILED(picture->get_Width(&himetricWidth)) || FAILED(picture->get_Height(&himetricHeight))) {
    return {};
  }
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return {};
  const int width = MulDiv(himetricWidth, GetDeviceCaps(screen, LOGPIXELSX), kHimetricPerInch);
  const int height = MulDiv(himetricHeight, GetDeviceCaps(screen, LOGPIXELSY), kHimetricPerInch);
  HBITMAP bitmap = width > 0 && height > 0 ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  HDC canvas = bitmap != nullptr ? CreateCompatibleDC(screen) : nullptr;
  bool drawn = false;
  if (canvas != nullptr) {
    HGDIOBJ previous = SelectObject(canvas, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(canvas, &all, GetSysColorBrush(COLOR_BTNFACE));
    // The source rectangle is in HIMETRIC, whose y axis points up.
    drawn = previous != nullptr &&
            SUCCEEDED(picture->Render(canvas, 0, 0, width, height, 0, himetricHeight, himetricWidth,
                                      -himetricHeight, nullptr));
    if (previous != nullptr) SelectObject(canvas, previous);
    DeleteDC(canvas);
  }
  ReleaseDC(nullptr, screen);
  if (!drawn) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return {};
  }
  return Image{bitmap, ImageKind::Bitmap, width, height};
}

Image ImageOfPicture(IPicture* picture) {
  SHORT type = PICTYPE_UNINITIALIZED;
  if (FAILED(picture->get_Type(&type))) return {};
  if (type != PICTYPE_BITMAP) return RenderedPicture(picture);
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Handle(&handle)) || handle == 0) return {};
  // The picture frees its bitmap when it is released: keep a copy.
  return BitmapImage(static_cast<HBITMAP>(
      CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0, 0)));
}

}  // namespace

Image LoadBitmapFile(const std::string& path, BitmapMemory memory) {
  const UINT flags = LR_LOADFROMFILE | (memory == BitmapMemory::Section ? LR_CREATEDIBSECTION : 0);
  return BitmapImage(
      static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, flags)));
}

int BitmapBitsPerPixel(const Image& image) {
  if (image.Empty() || image.kind != ImageKind::Bitmap) return 0;
  BITMAP info;
  if (GetObjectA(image.handle, sizeof info, &info) != sizeof info) return 0;
  return info.bmBitsPixel;
}

// Without LR_DEFAULTSIZE, a size of 0 x 0 asks for the size in the file.
Image LoadIconFile(const std::string& path) {
  HICON icon =
      static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  if (icon == nullptr) return {};
  ICONINFO parts;
  if (!GetIconInfo(icon, &parts)) {
    DestroyIcon(icon);
    return {};
  }
  // A monochrome icon has no colour bitmap: its mask holds the AND and the
  // XOR half, one above the other.
  const bool colour = parts.hbmColor != nullptr;
  BITMAP size;
  const bool measured =
      GetObjectA(colour ? parts.hbmColor : parts.hbmMask, sizeof size, &size) == sizeof size;
  if (parts.hbmColor != nullptr) DeleteObject(parts.hbmColor);
  if (parts.hbmMask != nullptr) DeleteObject(parts.hbmMask);
  if (!measured) {
    DestroyIcon(icon);
    return {};
  }
  return Image{icon, ImageKind::Icon, size.bmWidth, colour ? size.bmHeight : size.bmHeight / 2};
}

Image MakeBitmapFromPixels(int width, int height, const uint8_t* pixels) {
  if (width <= 0 || height <= 0 || pixels == nullptr) return {};
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // negative: rows from the top down, as given
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return {};
  if (bits == nullptr) {
    DeleteObject(bitmap);
    return {};
  }
  // DIB rows are padded to whole four-byte words.
  const size_t rowBytes = size_t(width) * 3, stride = (rowBytes + 3) & ~size_t(3);
  for (size_t row = 0; row < size_t(height); ++row) {
    std::memcpy(static_cast<uint8_t*>(bits) + row * stride, pixels + row * rowBytes, rowBytes);
  }
  return Image{bitmap, ImageKind::Bitmap, width, height};
}

Image LoadPictureWithOle(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size == 0 || size > 0x7FFFFFFF) return {};
  HMODULE oleAutomation = win32::LoadSystemDll(win32::SystemDll::OleAutomation);
  if (oleAutomation == nullptr) return {};
  auto load = reinterpret_cast<OleLoadPictureFn>(
      reinterpret_cast<void*>(GetProcAddress(oleAutomation, "OleLoadPicture")));
  Image image;
  IStream* stream = load != nullptr ? StreamOverCopy(bytes, size) : nullptr;
  if (stream != nullptr) {
    IPicture* picture = nullptr;
    if (SUCCEEDED(load(stream, LONG(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture))) &&
        picture != nullptr) {
      image = ImageOfPicture(picture);
      picture->Release();
    }
    stream->Release();
  }
  FreeLibrary(oleAutomation);
  return image;
}

bool ReleaseImage(const Image& image) {
  if (image.Empty()) return false;
  if (image.kind == ImageKind::Icon) return DestroyIcon(static_cast<HICON>(image.handle)) != 0;
  return DeleteObject(static_cast<HGDIOBJ>(image.handle)) != 0;
}

}  // namespace quorvel::platform
