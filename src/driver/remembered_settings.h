// Setup driver: the choices of an installation remembered in the current
// user's registry under "SOFTWARE\Quorvel\" + GUID.
#pragma once
#include <string>

namespace quorvel {

struct RememberedSettings {
  std::string installDir, startMenu, desktopIcon;
};

// The key under HKEY_CURRENT_USER; with an empty GUID its parent, where
// nothing is ever written.
std::string RememberedSettingsKey(const std::string& guid);

RememberedSettings ReadRememberedSettings(const std::string& guid);
void WriteRememberedSettings(const std::string& guid, const RememberedSettings& settings);

}  // namespace quorvel
