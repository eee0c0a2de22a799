// Platform layer, libraries: registering a component library in the
// installer's own process, by loading it from its full path and calling its
// registration entry, so that the outcome can be examined.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel::platform {

enum class LibraryOutcome {
  Registered,  // DllRegisterServer returned a success code
  NotLoaded,   // the file is missing or no library Windows can load
  NoEntry,     // the library has no DllRegisterServer
  Failed,      // DllRegisterServer returned a failure code (in `code`)
};
struct LibraryRegistration {
  LibraryOutcome outcome;
  int32_t code;  // the HRESULT returned by the entry, 0 when none was called
};

// LoadLibraryExA of `path` (a full path; the library's own dependencies are
// found beside it), DllRegisterServer, FreeLibrary.
LibraryRegistration RegisterLibrary(const std::string& path);
// The same with DllUnregisterServer (Registered then means unregistered).
LibraryRegistration UnregisterLibrary(const std::string& path);

}  // namespace quorvel::platform
