// Win32 platform layer, libraries: the in-process registration of a
// component library.
#include <windows.h>

#include "platform/libraries.h"

namespace quorvel::platform {

namespace {

using RegisterEntry = HRESULT(STDAPICALLTYPE*)();

LibraryRegistration CallRegistrationEntry(const std::string& path, const char* entryName) {
  // No "missing file" box of Windows for a library or a dependency that is
  // not there: the installer may run without any window.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(oldMode);
  if (library == nullptr) return {LibraryOutcome::NotLoaded, 0};
  auto entry = reinterpret_cast<RegisterEntry>(
      reinterpret_cast<void*>(GetProcAddress(library, entryName)));
  LibraryRegistration result{LibraryOutcome::NoEntry, 0};
  if (entry != nullptr) {
    const HRESULT code = entry();
    result = {SUCCEEDED(code) ? LibraryOutcome::Registered : LibraryOutcome::Failed,
              static_cast<int32_t>(code)};
  }
  FreeLibrary(library);
  return result;
}

}  // namespace

LibraryRegistration RegisterLibrary(const std::string& path) {
  return CallRegistrationEntry(path, "DllRegisterServer");
}

LibraryRegistration UnregisterLibrary(const std::string& path) {
  return CallRegistrationEntry(path, "DllUnregisterServer");
}

}  // namespace quorvel::platform
