// Win32 platform layer, the process: set-up (safe DLL search, common
// controls, COM, the fault handler) and end, module path, command line,
// temporary folder, GUIDs, environment, version and language.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "platform/scripting.h"
#include "platform/system.h"
#include "platform/win32/dll_loading.h"

namespace quorvel::platform {
namespace {

using GetLongPathNameFn = DWORD(WINAPI*)(LPCSTR, LPSTR, DWORD);
using InitCommonControlsExFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);

template <typename Function>
Function KernelFunction(const char* name) {
  // Kernel32 is mapped into every process: no load, so no search either.
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  return kernel == nullptr ? nullptr
                           : reinterpret_cast<Function>(
                                 reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
  MessageBoxA(nullptr,
              "There was a general Exception-Error\r\nThe program will now be terminated!",
              "Error Information", MB_ICONSTOP);
  // A crash must not look like a finished run: the fault's code is the exit code.
  ExitProcess(fault != nullptr && fault->ExceptionRecord != nullptr
                  ? fault->ExceptionRecord->ExceptionCode
                  : 1);
}

// comctl32 stays loaded: the wizard's progress bar and tree view need it,
// and with Common Controls 6 (the programs' manifest) the standard controls
// too; it is the assembly's comctl32 that registers them.
void InitialiseCommonControls() {
  HMODULE comctl = win32::LoadSystemDll(win32::SystemDll::CommonControls);
  if (comctl == nullptr) return;
  auto initialise = reinterpret_cast<InitCommonControlsExFn>(
      reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES;
  if (initialise != nullptr) initialise(&controls);
}

}  // namespace

void PrepareProcess() {
  win32::RestrictDllSearchToSystemFolder();
  InitialiseCommonControls();
  CoInitialize(nullptr);
  StartScriptEngine();
  SetUnhandledExceptionFilter(ReportFault);
}

bool LocalCalendarTime(uint64_t fileTime, CalendarTime* time) {
  FILETIME universal = {static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  FILETIME local;
  SYSTEMTIME parts;
  if (!FileTimeToLocalFileTime(&universal, &local) || !FileTimeToSystemTime(&local, &parts)) {
    return false;
  }
  *time = CalendarTime{parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute};
  return true;
}

void EndProcess(int exitCode) {
  EndScriptEngine();
  CoUninitialize();
  ExitProcess(static_cast<UINT>(exitCode));
}

std::string ModulePath() {
  char buffer[MAX_PATH + 1] = "";  // Windows XP leaves a full buffer unterminated
  DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::string(buffer, length);
}

std::string CommandLineText() {
  const char* line = GetCommandLineA();
  return line != nullptr ? line : "";
}

std::string TemporaryFolder() {
  char buffer[MAX_PATH + 1] = "";
  DWORD length = GetTempPathA(MAX_PATH, buffer);
  if (length == 0 || length > MAX_PATH) return "";
  std::string folder(buffer, length);
  if (auto longPath = KernelFunction<GetLongPathNameFn>("GetLongPathNameA")) {
    char longBuffer[MAX_PATH + 1] = "";
    DWORD longLength = longPath(folder.c_str(), longBuffer, MAX_PATH);
    if (longLength > 0 && longLength < MAX_PATH) folder.assign(longBuffer, longLength);
  }
  return folder;
}

std::string NewGuidText() {
  GUID guid;
  if (FAILED(CoCreateGuid(&guid))) return "";
  WCHAR wide[39];
  if (StringFromGUID2(guid, wide, 39) != 39) return "";
  char text[80];
  int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return length > 0 ? std::string(text, length - 1) : "";
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
  return SetEnvironmentVariableA(name.c_str(), value.c_str()) != FALSE;
}

bool EnvironmentValue(const std::string& name, std::string* value) {
  SetLastError(NO_ERROR);
  DWORD needed = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (needed == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
    value->clear();  // set, but empty
    return true;
  }
  std::vector<char> buffer(needed);
  DWORD length = GetEnvironmentVariableA(name.c_str(), buffer.data(), needed);
  if (length >= needed) return false;  // changed in between
  value->assign(buffer.data(), length);
  return true;
}

uint32_t WindowsVersion() { return GetVersion(); }
uint16_t UserDefaultLanguage() { return GetUserDefaultLangID(); }

}  // namespace quorvel::platform
