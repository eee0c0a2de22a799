// Platform layer, shell: special folders, the Windows and System folders,
// shell links through COM (IShellLinkA + IPersistFile), and the restart
// question (SETUPAPI's SetupPromptReboot).
#pragma once
#include <string>

#include "platform/form.h"

namespace quorvel::platform {

// CSIDL values of the folders the installer asks the shell for.
enum class ShellFolderId : int {
  Desktop = 0,
  Programs = 2,
  Personal = 5,
  Startup = 7,
  Fonts = 20,
  CommonPrograms = 23,
  AppData = 26,
};

// SHGetSpecialFolderLocation + SHGetPathFromIDListA (260 characters); false
// when either fails.
bool ShellFolderPath(ShellFolderId id, std::string* path);
bool WindowsFolderPath(std::string* path);  // GetWindowsDirectoryA
bool SystemFolderPath(std::string* path);   // GetSystemDirectoryA

struct ShellLinkData {
  std::string target;
  std::string linkFile;
  std::string workingFolder;
  std::string arguments;
  int showCommand = 1;
  std::string description;
  int hotkey = 0;
  std::string iconFile;
  int iconIndex = 0;
};

// CoInitialize, create the shell-link object, set the properties in the
// order SetPath, SetArguments, SetWorkingDirectory, SetDescription,
// SetShowCmd, SetHotkey, SetIconLocation, save through IPersistFile
// (remember: yes), release, CoUninitialize. False when nothing was saved.
bool SaveShellLink(const ShellLinkData& link);
// Reads a saved link back (for tests and tools); linkFile is set to `path`.
bool LoadShellLink(const std::string& path, ShellLinkData* link);

// SetupPromptReboot with no file queue, no owner window, not scan-only.
void PromptForRestart();

// The folder-browse dialog (SHBrowseForFolder), modal to the form `owner`
// (or to none), opened at `startFolder`; the picked folder ends with "\".
// False when the user cancels or the dialog cannot be shown.
bool BrowseForFolder(FormHandle owner, const std::string& title, const std::string& startFolder,
                     std::string* folder);

}  // namespace quorvel::platform
