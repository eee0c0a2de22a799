// Win32 platform layer, Rich Edit: loading the library once, wrapping at
// the box's width, and the stream reader that feeds a file to EM_STREAMIN.
#include "platform/win32/rich_text.h"

#include <richedit.h>

#include "platform/win32/dll_loading.h"

namespace quorvel::platform {
namespace {

DWORD CALLBACK ReadFromFile(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
  DWORD read = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(wanted), &read,
                nullptr)) {
    *got = 0;
    return 1;  // non-zero ends the stream; what came so far stays
  }
  *got = static_cast<LONG>(read);
  return 0;
}

}  // namespace

const char* RichTextClassName() {
  // The library stays loaded for the run: its window class lives in it.
  static const char* className = [] {
    if (win32::LoadSystemDll(win32::SystemDll::RichEdit20) != nullptr) return "RichEdit20A";
    if (win32::LoadSystemDll(win32::SystemDll::RichEdit32) != nullptr) return "RichEdit";
    return "STATIC";
  }();
  return className;
}

void PrepareRichText(HWND box) { SendMessageA(box, EM_SETTARGETDEVICE, 0, 0); }

void StreamFileInto(HWND box, const std::string& path, bool richText) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(file);
  stream.pfnCallback = ReadFromFile;
  SendMessageA(box, EM_STREAMIN, richText ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
  CloseHandle(file);
}

}  // namespace quorvel::platform
