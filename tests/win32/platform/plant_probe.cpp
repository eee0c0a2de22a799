// Win32 platform tests: a small program that lives beside a planted
// "version.dll" and loads "Version.dll" one of three ways (given as its
// argument): "plain" LoadLibraryA, "guarded" through LoadSystemDll,
// "restricted" LoadLibraryA after the search restriction. Exit code 0: the
// module came from the System folder; 1: from elsewhere; 2: not loaded.
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/win32/dll_loading.h"

using quorvel::platform::win32::LoadSystemDll;
using quorvel::platform::win32::RestrictDllSearchToSystemFolder;
using quorvel::platform::win32::SystemDll;

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "restricted") == 0) RestrictDllSearchToSystemFolder();
  HMODULE version = std::strcmp(mode, "guarded") == 0 ? LoadSystemDll(SystemDll::Version)
                                                      : LoadLibraryA("version.dll");
  if (version == nullptr) return 2;
  char loaded[MAX_PATH] = "", system[MAX_PATH] = "";
  GetModuleFileNameA(version, loaded, MAX_PATH);
  UINT length = GetSystemDirectoryA(system, MAX_PATH);
  std::string folder = std::string(system, length) + "\\";
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, loaded,
                        static_cast<int>(folder.size()), folder.c_str(),
                        static_cast<int>(folder.size())) == CSTR_EQUAL &&
                 std::strchr(loaded + folder.size(), '\\') == nullptr
             ? 0
             : 1;
}
