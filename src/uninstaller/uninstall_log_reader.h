// Uninstaller: what uninstall.dat says about one installation, read through
// the installer's INI document. Nothing here touches anything else.
#pragma once
#include <string>
#include <vector>

namespace quorvel {

struct UninstallLog {
  // Settings.
  std::string progName, version, mutexString, progDir, progExe, guid, progLink;
  std::string startMenu, desktopIcon;
  bool noDelAll = false;
  // Language: the texts of the window, in the installation's language.
  std::string titel, msg, versionLabel, uninstInfo, delAll, error, mutex, status, ok, cancel,
      ready;
  // StartMenu: Program, AddExe, Help, Homepage, Uninstall, in that order.
  std::vector<std::string> startMenuLinks;
  // Files: paths relative to progDir, in key order.
  std::vector<std::string> files;
  // UserTask: the records Task1 ... TaskN, in the order they were made.
  std::vector<std::string> taskRecords;
};

// False when the file cannot be opened or names no program folder.
bool ReadUninstallLog(const std::string& path, UninstallLog* log);

}  // namespace quorvel
