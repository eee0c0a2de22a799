// Setup driver: reading setup.ini through the one INI document: the keys
// start-up needs, and the settings load with its order of precedence
// (command line, remembered settings, description).
#include "driver/description.h"

#include <algorithm>
#include <cstdint>

#include "driver/command_line.h"
#include "driver/remembered_settings.h"
#include "state/setup_state.h"
#include "text/decimal_text.h"
#include "integration/folders.h"
#include "integration/shortcuts.h"
#include "payload/ini_document.h"

namespace quorvel {

namespace {

// Switches count by their low 8 bits only, so 256 is no.
bool ReadSwitch(const char* key) {
  return static_cast<uint8_t>(IniReadNumber(key, 0)) != 0;
}

std::string FirstNotEmpty(const std::string& a, const std::string& b, const std::string& c) {
  return !a.empty() ? a : !b.empty() ? b : c;
}

}  // namespace

void ReadStartupKeys() {
  SetupState& setup = Setup();
  IniOpen(setup.SetupIni);
  IniSelectGroup("Settings");
  IniReadStringInto(&setup.LanguageList, "Language");
  IniReadStringInto(&setup.ProgExe, "ProgExe");
  IniSelectGroup("Info");
  IniReadStringInto(&setup.Titel, "Titel", "--- unkown ---");
  IniReadStringInto(&setup.Version, "Version");
  IniReadStringInto(&setup.GUID, "GUID");
  IniReadStringInto(&setup.PrgSize, "PrgSize");
  IniSelectGroup("Task");
  setup.MutexString = TrimBlanks(IniReadString("MutexString"));
  IniClose();
}

std::string ProductFolderNameOf(const std::string& defaultDir) {
  std::string text = defaultDir;
  if (std::count(text.begin(), text.end(), '%') == 2) text = text.substr(text.rfind('%') + 1);
  if (text.find('\\') == std::string::npos) return text;
  if (text.back() == '\\') text.pop_back();
  size_t slash = text.rfind('\\');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

void LoadSettings() {
  SetupState& setup = Setup();
  const RememberedSettings remembered = ReadRememberedSettings(setup.GUID);

  IniOpen(setup.SetupIni);
  IniSelectGroup("Info");
  IniReadStringInto(&setup.Web, "Web");

  IniSelectGroup("Settings");
  const std::string defaultDir = IniReadString("DefaultDir", remembered.installDir.c_str());
  // The product folder name always comes from the description, never from "/P".
  setup.ProductFolderName = ProductFolderNameOf(defaultDir);
  setup.ProposedDir = ExpandPathMacros(
      FirstNotEmpty(setup.InstallDirArg, remembered.installDir, defaultDir), true);
  IniReadStringInto(&setup.NoCopyExt, "NoCopyExt");
  IniReadStringInto(&setup.Bitmap, "Bitmap", "splash.tga");

  IniSelectGroup("StartMenue");
  setup.StartMenuFolder = FirstNotEmpty(setup.StartMenuArg, remembered.startMenu,
                                        IniReadString("DefaultDir"));
  IniReadStringInto(&setup.ProgLink, "ProgLink", setup.Titel.c_str());

  IniSelectGroup("Task");
  // A remembered desktop choice wins over the description's; all 32 bits count.
  setup.Desktop = !remembered.desktopIcon.empty() ? ParseDecimal(remembered.desktopIcon)
                                                  : IniReadNumber("Desktop", 0);
  IniReadStringInto(&setup.ProgParameter, "ProgParameter");
  setup.StartProg = ReadSwitch("StartProg");
  setup.Reboot = ReadSwitch("Reboot");
  setup.NoUninstall = ReadSwitch("NoUninstall");
  setup.StartMenu = ReadSwitch("StartMenu");
  IniReadStringInto(&setup.ScriptFile, "ScriptFile");
  IniClose();
}

}  // namespace quorvel
