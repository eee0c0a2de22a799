// Setup driver: the state of the one installer run. Filled by start-up, the
// settings load, the installation and the start-menu step; read everywhere.
// Folder fields end with a backslash; text fields are empty when unset.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

struct SetupState {
  // Start-up and command line.
  std::string ExePath, ExeDir, ExtractDir, SetupIni;
  bool Quiet = false;
  std::string InstallDirArg, StartMenuArg;
  int8_t HelperMode = 1;

  // Description keys read at start-up.
  std::string Titel = "--- unkown ---";
  std::string Version, GUID, PrgSize, LanguageList, ProgExe, MutexString;
  bool AlreadyRunning = false;

  // Settings load.
  std::string Web, NoCopyExt, Bitmap, ProgLink, ProgParameter, ScriptFile;
  int32_t Desktop = 0;
  bool StartProg = false, Reboot = false, NoUninstall = false, StartMenu = false;
  std::string ProposedDir, StartMenuFolder, ProductFolderName;

  // Installation.
  std::string InstallDir, StartMenuDir, DesktopLink, Date, Author, EMail;
  std::vector<std::string> UserTaskRecords;
};

// The one process-wide run state.
SetupState& Setup();
// Back to a fresh run (tests).
void ResetSetup();

}  // namespace quorvel
