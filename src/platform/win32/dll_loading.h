// Win32 platform layer: the one place that loads optional system DLLs. Each
// is loaded by its full path in the System folder, or from the assembly that
// the programs' manifest names for it; never through the search by a bare
// name, so that a DLL planted beside setup.exe (a download folder) is never
// loaded.
#pragma once
#include <windows.h>

namespace quorvel::platform::win32 {

enum class SystemDll {
  RichEdit20,  // "RICHED20.DLL": the licence and readme display (Rich Edit 2.0+)
  RichEdit32,  // "RICHED32.DLL": Rich Edit 1.0 where 2.0 is missing
  Version,     // "Version.dll": file version information for the version dialog
  Kernel32,    // "Kernel32.dll": Toolhelp process list (absent on old NT kernels)
  ImageHlp,    // "imagehlp.dll": MakeSureDirectoryPathExists
  SetupApi,    // "setupapi.dll": SetupPromptReboot; loaded only when asked
  // "comctl32.dll": InitCommonControlsEx (progress bar, tree view). It is no
  // KnownDLL, so a static import would be searched beside setup.exe first.
  CommonControls,
  // "oleaut32.dll": OleLoadPicture, for side images in formats that no
  // reader of the installer knows; loaded only when such a file is met.
  OleAutomation,
};

// Takes the installer's folder and the current folder out of the DLL search
// for every later load by name (SetDefaultDllDirectories where Windows has
// it, and SetDllDirectoryA("")).
void RestrictDllSearchToSystemFolder();

// The DLL's file name as loaded (System folder + "\" + this name).
const char* SystemDllName(SystemDll dll);
// LoadLibraryExA of the full System-folder path, or of the name alone when
// the manifest takes the DLL from an assembly (comctl32 6 from WinSxS);
// nullptr when it cannot be loaded. The caller releases it with FreeLibrary.
HMODULE LoadSystemDll(SystemDll dll);

}  // namespace quorvel::platform::win32
