// Setup driver: the three remembered choices of a product in HKEY_CURRENT_USER,
// read by the settings load and written by the wizard's installation.
#include "driver/remembered_settings.h"

#include "integration/folders.h"
#include "integration/registry_entries.h"

namespace quorvel {

namespace {
constexpr platform::RegRoot kRoot = platform::RegRoot::CurrentUser;
}  // namespace

std::string RememberedSettingsKey(const std::string& guid) { return "SOFTWARE\\Quorvel\\" + guid; }

RememberedSettings ReadRememberedSettings(const std::string& guid) {
  const std::string key = RememberedSettingsKey(guid);
  RememberedSettings settings;
  settings.installDir = RegReadString(kRoot, key, "InstallDir");
  settings.startMenu = RegReadString(kRoot, key, "StartMenu");
  settings.desktopIcon = RegReadString(kRoot, key, "DesktopIcon");
  return settings;
}

void WriteRememberedSettings(const std::string& guid, const RememberedSettings& settings) {
  const std::string key = RememberedSettingsKey(guid);
  // A failed write leaves that value as it was; the next one is still tried.
  RegWriteString(kRoot, key, "InstallDir", settings.installDir);
  RegWriteString(kRoot, key, "StartMenu", settings.startMenu);
  RegWriteString(kRoot, key, "DesktopIcon", settings.desktopIcon);
}

}  // namespace quorvel
