// System integration: shortcut files through the Windows shell, the
// program shortcut's properties, and the start-menu step.
#pragma once
#include <string>

namespace quorvel {

// The icon file that stands for the target's own icon, and the icon of
// address shortcuts (named so wherever Windows lives).
inline constexpr char kTargetAsIcon[] = "|";
inline constexpr char kUrlIconFile[] = "C:\\WINDOWS\\system32\\url.dll";

// A link that cannot be saved is counted as a failed shortcut; false then.
bool CreateShellLink(const std::string& target, const std::string& linkFile,
                     const std::string& workingFolder, const std::string& arguments,
                     int showCommand, const char* description, int hotkey,
                     const std::string& iconFile, int iconIndex);

// The program shortcut (target InstallDir + ProgExe, ...) written to `linkFile`.
void CreateProgramLink(const std::string& linkFile);

// The start-menu step: builds StartMenuDir below the Programs folder and
// makes the shortcuts of the start-menu group; sets Setup().StartMenuDir.
void CreateStartMenuLinks(const std::string& folderName);

// Names shared with the uninstall log: the file name of StartMenue/Exe
// (after its last "\" or "/", quotes removed) up to its first ".", and a
// text of the table with blanks removed at both ends.
std::string ExeLinkName(const std::string& exe);
std::string TrimBlanks(const std::string& text);

}  // namespace quorvel
