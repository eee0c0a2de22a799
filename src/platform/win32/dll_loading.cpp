// Win32 platform layer: loading optional system DLLs by full path from the
// System folder, or from the assembly that the manifest names (see
// dll_loading.h for why each one is needed).
#include "platform/win32/dll_loading.h"

#include <string>

namespace quorvel::platform::win32 {
namespace {

constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

// A DLL that the programs' manifest takes from an assembly (comctl32 from
// Common Controls 6) is loaded by its name: the loader then finds it in that
// assembly's folder first, never beside the installer, while a full path
// would give the System folder's older copy.
bool TakenFromAssembly(const char* name) {
  ACTCTX_SECTION_KEYED_DATA found = {};
  found.cbSize = sizeof found;
  return FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name,
                                  &found) != FALSE;
}

}  // namespace

// Windows versions before 8 (without KB2533623) lack SetDefaultDllDirectories;
// there SetDllDirectoryA("") still takes the current folder out of the search.
// Kernel32 is mapped into every process, so looking it up loads nothing.
void RestrictDllSearchToSystemFolder() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  auto restrict = kernel == nullptr ? nullptr
                                    : reinterpret_cast<SetDefaultDllDirectoriesFn>(
                                          reinterpret_cast<void*>(
                                              GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (restrict != nullptr) restrict(kSearchSystem32);
  SetDllDirectoryA("");
}

const char* SystemDllName(SystemDll dll) {
  switch (dll) {
    case SystemDll::RichEdit20: return "RICHED20.DLL";
    case SystemDll::RichEdit32: return "RICHED32.DLL";
    case SystemDll::Version: return "Version.dll";
    case SystemDll::Kernel32: return "Kernel32.dll";
    case SystemDll::ImageHlp: return "imagehlp.dll";
    case SystemDll::SetupApi: return "setupapi.dll";
    case SystemDll::CommonControls: return "comctl32.dll";
    case SystemDll::OleAutomation: return "oleaut32.dll";
  }
  return "";
}

HMODULE LoadSystemDll(SystemDll dll) {
  // LoadLibraryExA without flags is LoadLibraryA; one import serves both.
  if (TakenFromAssembly(SystemDllName(dll))) return LoadLibraryExA(SystemDllName(dll), nullptr, 0);
  char folder[MAX_PATH];
  UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::string path = std::string(folder, length) + "\\" + SystemDllName(dll);
  // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own
  // dependencies resolve from its folder too, not from the installer's.
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace quorvel::platform::win32
