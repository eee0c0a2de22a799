// Setup driver: the corrections of the wizard's two folder fields, as plain
// functions of their texts: a folder the user typed or picked gets the
// product's folder name, a start-menu folder the product's menu name.
#pragma once
#include <string>

namespace quorvel {

// The install-folder field after it lost the focus.
std::string InstallFolderAfterEdit(const std::string& text, const std::string& productFolderName);
// A folder picked in the folder-browse dialog (ending with "\").
std::string InstallFolderFromBrowse(const std::string& picked, const std::string& productFolderName);
// The start-menu field after it lost the focus.
std::string StartMenuAfterEdit(const std::string& text, const std::string& startMenuFolder);
// A folder confirmed in the start-menu chooser (not empty).
std::string StartMenuFromChooser(const std::string& chosen, const std::string& startMenuFolder);

}  // namespace quorvel
