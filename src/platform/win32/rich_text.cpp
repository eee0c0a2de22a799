// Win32 platform layer, Rich Edit: loading the library once, read-only
// boxes that wrap at their width and leave Tab to the window, and the stream
// reader that feeds a file to EM_STREAMIN.
#include "platform/win32/rich_text.h"

#include <richedit.h>

#include "platform/win32/dll_loading.h"
#include "platform/win32/window_subclass.h"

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

// Rich Edit asks for every key, Tab included (DLGC_WANTTAB, and
// DLGC_WANTMESSAGE when multi-line); it then hands Tab to its parent as
// WM_NEXTDLGCTL, which only a dialog's own procedure knows, and the wizard's
// pages are no dialogs: the focus stayed in the box. A read-only box has no
// use for a Tab character, so Tab is left to the window's dialog-key handling.
LRESULT CALLBACK ReadOnlyBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = win32::CallReplacedProcedure(box, message, wParam, lParam);
  if (message == WM_GETDLGCODE) {
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
    if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB)
      result &= ~static_cast<LRESULT>(DLGC_WANTMESSAGE);
  }
  return result;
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

void PrepareRichText(HWND box) {
  SendMessageA(box, EM_SETTARGETDEVICE, 0, 0);
  win32::ReplaceWindowProcedure(box, ReadOnlyBoxProc);
}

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
