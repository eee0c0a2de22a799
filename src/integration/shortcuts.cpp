// System integration: shortcut files through the shell's link object, the
// program shortcut and the start-menu step with its five shortcuts. A
// shortcut that cannot be saved is missing and counted; the next is tried.
#include "integration/shortcuts.h"

#include <cstdint>

#include "state/setup_state.h"
#include "integration/folders.h"
#include "text/path_text.h"
#include "payload/ini_document.h"
#include "platform/shell.h"
#include "text/joined_text.h"
#include "wizard/text_table.h"

namespace quorvel {

namespace {

constexpr int kShowNormal = 1;

// A start-menu shortcut with the installer's fixed show command, description
// and hotkey. Arguments and icon are constants but for the program's own
// arguments, and are made strings here once rather than at every call.
void CreateMenuLink(const std::string& target, const std::string& linkFile,
                    const std::string& workingFolder, const char* arguments, const char* iconFile) {
  CreateShellLink(target, linkFile, workingFolder, arguments, kShowNormal, "", 0, iconFile, 0);
}

// A text without a "." comes back whole, because find then gives npos and substr takes everything.
// The cut is at the first dot, not the last: "Demo.v2.exe" gives "Demo".
std::string UpToFirstDot(const std::string& text) { return text.substr(0, text.find('.')); }

}  // namespace

bool CreateShellLink(const std::string& target, const std::string& linkFile,
                     const std::string& workingFolder, const std::string& arguments,
                     int showCommand, const char* description, int hotkey,
                     const std::string& iconFile, int iconIndex) {
  platform::ShellLinkData link;
  link.target = target;
  link.linkFile = linkFile;
  link.workingFolder = workingFolder;
  link.arguments = arguments;
  link.showCommand = showCommand;
  link.description = description;
  link.hotkey = hotkey;
  link.iconFile = iconFile == kTargetAsIcon ? target : iconFile;
  link.iconIndex = iconIndex == -1 ? 0 : iconIndex;
  if (platform::SaveShellLink(link)) return true;
  RecordFailure(FailureKind::Shortcut, linkFile);
  return false;
}

void CreateProgramLink(const std::string& linkFile) {
  const SetupState& setup = Setup();
  CreateMenuLink(setup.InstallDir + setup.ProgExe, linkFile, setup.InstallDir,
                 setup.ProgParameter.c_str(), kTargetAsIcon);
}

std::string ExeLinkName(const std::string& exe) {
  // The folder part goes first, so a dot in a folder name cannot cut the result short:
  // "Tools.1\edit.exe" gives "edit".
  return UpToFirstDot(UnquotedFileNameOf(exe));
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // Text that is empty or all blanks stops here; below, both searches are sure to find a
  // character. "  Help " has first 2 and last 5, so 4 characters are kept. Tabs are not blanks
  // here.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void CreateStartMenuLinks(const std::string& folderName) {
  // The values are copied into locals before IniClose, so nothing below depends on the description
  // still being open.
  IniOpen(Setup().SetupIni);
  IniSelectGroup("StartMenue");
  const std::string help = IniReadString("Help", "");
  const std::string url = IniReadString("URL", "");
  const std::string exe = IniReadString("Exe", "");
  // The low 8 bits alone decide: 1 and -1 ask for the link, 0 and 256 do not.
  const bool uninstallLink = (static_cast<uint32_t>(IniReadNumber("Unistall", 0)) & 0xFF) != 0;
  IniClose();

  SetupState& setup = Setup();
  const std::string name = folderName.empty() ? UpToFirstDot(setup.ProgExe) : folderName;
  // Set before the first link because each path below starts with it. User tasks and the script
  // constants read the same field, so this step has to come before them.
  setup.StartMenuDir = GetFolderPath(Folder::Programs) + AddBackslash(name);
  if (!FileExists(setup.StartMenuDir, true)) MakeDirectoryPath(setup.StartMenuDir);

  const std::string& dir = setup.StartMenuDir;
  const std::string& installDir = setup.InstallDir;
  // Without a program name the target would be the installation folder itself.
  if (!setup.ProgExe.empty()) CreateProgramLink(dir + setup.ProgLink + ".lnk");
  if (!exe.empty()) {
    // The name may carry a subfolder: for "Tools\edit.exe" the link is "edit.lnk", and it starts
    // in that subfolder of InstallDir.
    CreateMenuLink(installDir + exe, dir + ExeLinkName(exe) + ".lnk",
                   installDir + FolderPartOf(exe), "", kTargetAsIcon);
  }
  if (!help.empty()) {
    CreateMenuLink(installDir + help, dir + TrimBlanks(GetText("Install", "Help")) + ".lnk",
                   installDir, "", kTargetAsIcon);
  }
  if (!url.empty()) {
    CreateMenuLink(url, dir + TrimBlanks(GetText("Install", "Homepage")) + ".lnk", "", "",
                   kUrlIconFile);
  }
  if (uninstallLink) {
    CreateMenuLink(installDir + "Uninstall.exe",
                   dir + TrimBlanks(GetText("Install", "Uninstall")) + ".lnk", installDir, "",
                   kTargetAsIcon);
  }
}

}  // namespace quorvel
