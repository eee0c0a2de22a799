// Win32 platform layer: loading optional system DLLs by full path from the
// System folder (see dll_loading.h for why each one is needed).
#include "platform/win32/dll_loading.h"

#include <string>

namespace quorvel::platform::win32 {

const char* SystemDllName(SystemDll dll) {
  switch (dll) {
    case SystemDll::RichEdit20: return "RICHED20.DLL";
    case SystemDll::RichEdit32: return "RICHED32.DLL";
    case SystemDll::Version: return "Version.dll";
    case SystemDll::Kernel32: return "Kernel32.dll";
    case SystemDll::ImageHlp: return "imagehlp.dll";
    case SystemDll::SetupApi: return "setupapi.dll";
    case SystemDll::CommonControls: return "comctl32.dll";
  }
  return "";
}

HMODULE LoadSystemDll(SystemDll dll) {
  char folder[MAX_PATH];
  UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::string path = std::string(folder, length) + "\\" + SystemDllName(dll);
  // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own
  // dependencies resolve from its folder too, not from the installer's.
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace quorvel::platform::win32
