// Setup driver: the installer description setup.ini. The start-up keys and
// the settings load that turns description, command line and remembered
// settings into the proposals the installation starts from.
#pragma once
#include <string>

namespace quorvel {

// Settings/Language and ProgExe, Info/Titel, Version, GUID, PrgSize,
// Task/MutexString (trimmed of spaces) from Setup().SetupIni.
void ReadStartupKeys();
// The settings load; fills Setup().
void LoadSettings();

// The last folder name of the description's installation folder, which the
// wizard appends to folders the user picks.
std::string ProductFolderNameOf(const std::string& defaultDir);

}  // namespace quorvel
