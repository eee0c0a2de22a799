// Win32 platform layer, forms as windows: the native window behind a form
// and behind one of its controls, for the other Win32 code that needs an
// owner or a control handle (dialogs, message boxes, control kinds of their
// own file). Not seen above the platform layer.
#pragma once
#include <windows.h>

#include "platform/form.h"

namespace quorvel::platform::win32 {

// nullptr for no form or one whose window is gone.
HWND FormWindow(FormHandle form);
// nullptr when the form has no such control.
HWND FormControlWindow(FormHandle form, int id);
// The program's own icon for its window classes: icon group 1, which the
// builder writes into setup.exe and Uninstall.exe. nullptr in a program
// without one, whose windows then show Windows' default.
HICON ProgramIcon(HINSTANCE instance);

}  // namespace quorvel::platform::win32
