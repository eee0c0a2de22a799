// Win32 platform layer, files: the folder-path creation that stands in when
// imagehlp's MakeSureDirectoryPathExists cannot be loaded. Declared here so
// that the Win32 tests exercise it directly.
#pragma once
#include <string>

namespace quorvel::platform::win32 {

// CreateDirectoryA for every folder of the path up to its last "\" or "/",
// from the root downward; true when that folder exists at the end.
bool CreateFolderPathByLoop(const std::string& pathWithBackslash);

}  // namespace quorvel::platform::win32
