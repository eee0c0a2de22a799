// Wizard user interface: the start-menu folder chooser, a small window
// owned by the wizard with the merged tree of the user's and all users'
// Programs menus and an Apply button.
#pragma once
#include <string>

namespace quorvel {

// The chooser's controls by id.
enum class ChooserControl : int { FolderTree = 201, ApplyButton = 202 };

// The two Programs folders (full paths ending in "\", or empty when
// Windows does not know one).
struct StartMenuRoots {
  std::string user, allUsers;
};

// The folder confirmed with Apply, relative to the Programs menu ("Games"
// or "Games\Chess"); the field text unchanged when Apply finds nothing
// selected (after saying so); empty when the window is closed or cannot
// be made. The wizard takes no input meanwhile.
std::string ChooseStartMenuFolder(const std::string& fieldText, const StartMenuRoots& roots);

}  // namespace quorvel
