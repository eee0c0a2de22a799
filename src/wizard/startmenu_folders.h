// Wizard user interface: the decisions of the start-menu chooser as plain
// functions: the folder list of the Programs menus (both roots merged,
// sorted so that every folder is followed by its own subfolders), the tree
// made of it, the item preselected from the field text and the path of an
// item.
#pragma once
#include <string>
#include <vector>

#include "platform/form.h"

namespace quorvel {

// The order of the list: letters compared as lower case, byte by byte, with
// "\" below every other character ("Games", "Games\Chess", "Games 2").
bool MenuFolderBefore(const std::string& a, const std::string& b);

// The folders below each root (a full path ending in "\"; an empty root is
// skipped), as paths relative to their root, each text once, sorted.
std::vector<std::string> ListMenuFolders(const std::vector<std::string>& roots);

// One item per folder of the sorted list: its last part and its level (the
// number of "\" in the path).
struct MenuItem {
  std::string text;
  int level;
};
std::vector<MenuItem> MenuItemsOf(const std::vector<std::string>& folders);

// The tree of the items: an item one level deeper than the one before is
// its child, one of the same level its sibling, and one less deep the
// sibling of that item's ancestor at its level.
std::vector<platform::TreeItem> MenuTreeOf(const std::vector<MenuItem>& items);

// The deepest item that matches the leading parts of the field text (split
// at "\", compared exactly), or -1 when none does.
int PreselectedMenuItem(const std::vector<MenuItem>& items, const std::string& fieldText);

// The relative path of an item ("Games\Chess"); empty for -1.
std::string MenuItemPath(const std::vector<MenuItem>& items, int index);

}  // namespace quorvel
