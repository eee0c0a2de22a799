// Win32 platform layer, Rich Edit: the library behind the licence and
// readme boxes ("RICHED20.DLL", else "RICHED32.DLL", from the System folder)
// and streaming a file into a box.
#pragma once
#include <windows.h>

#include <string>

namespace quorvel::platform {

// Loads the library on first use and names the class it registered:
// "RichEdit20A", "RichEdit", or "STATIC" when neither loads (a box that
// stays empty, so its page is skipped).
const char* RichTextClassName();
// Read-only boxes wrap lines at their width (no target device, width 0) and
// leave Tab and Shift+Tab to the window, which moves the focus on.
void PrepareRichText(HWND box);
// EM_STREAMIN with SF_RTF or SF_TEXT, fed from the file; a failed read ends
// the stream. Nothing changes when the file does not open.
void StreamFileInto(HWND box, const std::string& path, bool richText);

}  // namespace quorvel::platform
