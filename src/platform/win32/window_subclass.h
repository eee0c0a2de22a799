// Win32 platform layer: a control's window procedure replaced by one of
// ours (the link text, the read-only Rich Edit boxes), which answers a few
// messages and hands every other one to the procedure that it replaced.
#pragma once
#include <windows.h>

namespace quorvel::platform::win32 {

// Keeps the control's procedure in a property of the control and puts
// `replacement` in its place.
void ReplaceWindowProcedure(HWND control, WNDPROC replacement);
// The kept procedure's answer; with WM_NCDESTROY the property goes too.
LRESULT CallReplacedProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace quorvel::platform::win32
