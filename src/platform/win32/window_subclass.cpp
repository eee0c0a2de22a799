// Win32 platform layer: replacing a control's window procedure, with the
// replaced one kept in a property of the control (window_subclass.h).
#include "platform/win32/window_subclass.h"

namespace quorvel::platform::win32 {
namespace {
const char kReplacedProcedure[] = "QuorvelReplacedProc";
}  // namespace

void ReplaceWindowProcedure(HWND control, WNDPROC replacement) {
  SetPropA(control, kReplacedProcedure,
           reinterpret_cast<HANDLE>(
               SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement))));
}

LRESULT CallReplacedProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto replaced = reinterpret_cast<WNDPROC>(GetPropA(control, kReplacedProcedure));
  if (message == WM_NCDESTROY) RemovePropA(control, kReplacedProcedure);
  return replaced == nullptr ? DefWindowProcA(control, message, wParam, lParam)
                             : CallWindowProcA(replaced, control, message, wParam, lParam);
}

}  // namespace quorvel::platform::win32
