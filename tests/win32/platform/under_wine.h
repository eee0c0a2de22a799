// Win32 platform tests: telling Wine from Windows, for the few checks where
// Wine is known to differ (each names the difference where it is used).
#pragma once
#include <windows.h>

namespace quorvel::platform {

inline bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace quorvel::platform
