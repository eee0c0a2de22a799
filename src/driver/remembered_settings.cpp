// Setup driver: the three remembered choices of a product in HKEY_CURRENT_USER,
// read by the settings load and written by the wizard's installation.
#include "driver/remembered_settings.h"

#include <utility>

#include "integration/folders.h"
#include "integration/registry_entries.h"
#include "state/setup_state.h"
#include "text/joined_text.h"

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
  // A failed write leaves that value as it was and is counted; the next one
  // is still tried.
  const std::pair<const char*, const std::string*> values[] = {
      {"InstallDir", &settings.installDir},
      {"StartMenu", &settings.startMenu},
      {"DesktopIcon", &settings.desktopIcon},
  };
  for (const auto& value : values) {
    if (RegWriteString(kRoot, key, value.first, *value.second) != 2)
      RecordRegistryFailure(key, value.first);
  }
}

}  // namespace quorvel
