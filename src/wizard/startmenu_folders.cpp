// Wizard user interface: the start-menu chooser's folder list, tree,
// preselection and item paths. The folders are listed through the platform
// layer's files area; everything else works on texts only.
#include "wizard/startmenu_folders.h"

#include <algorithm>

#include "text/text_split.h"
#include "platform/files.h"
#include "text/joined_text.h"

namespace quorvel {
namespace {

// The rank of a byte in the list's order: "\" first, letters as lower case.
unsigned Rank(char c) {
  if (c == '\\') return 0;
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return static_cast<unsigned char>(c) + 1u;
}

// Into the sorted list, after the paths that rank equal with it (names
// that differ in letter case only keep the order of the walk), unless the
// same text is there already.
void AddFolder(const std::string& path, std::vector<std::string>* list) {
  const auto equal = std::equal_range(list->begin(), list->end(), path, MenuFolderBefore);
  if (std::find(equal.first, equal.second, path) == equal.second) list->insert(equal.second, path);
}

// Its subfolders first, then the folder itself.
void WalkFolder(const std::string& root, const std::string& relative,
                std::vector<std::string>* list) {
  for (const std::string& name : platform::FoldersInFolder(root + relative)) {
    const std::string path = relative + name;
    WalkFolder(root, path + "\\", list);
    AddFolder(path, list);
  }
}

}  // namespace

bool MenuFolderBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Rank(x) < Rank(y); });
}

std::vector<std::string> ListMenuFolders(const std::vector<std::string>& roots) {
  std::vector<std::string> list;
  for (const std::string& root : roots) {
    if (!root.empty()) WalkFolder(root, "", &list);
  }
  return list;
}

std::vector<MenuItem> MenuItemsOf(const std::vector<std::string>& folders) {
  std::vector<MenuItem> items;
  items.reserve(folders.size());
  for (const std::string& folder : folders) {
    const size_t slash = folder.rfind('\\');
    items.push_back(MenuItem{slash == std::string::npos ? folder : folder.substr(slash + 1),
                             static_cast<int>(std::count(folder.begin(), folder.end(), '\\'))});
  }
  return items;
}

std::vector<platform::TreeItem> MenuTreeOf(const std::vector<MenuItem>& items) {
  std::vector<platform::TreeItem> tree;
  tree.reserve(items.size());
  std::vector<int> lastAtLevel;  // the latest item of each level above the current one
  for (size_t i = 0; i < items.size(); ++i) {
    // A level deeper than one below the previous item still hangs under it.
    size_t level = std::min(static_cast<size_t>(std::max(items[i].level, 0)), lastAtLevel.size());
    lastAtLevel.resize(level);
    tree.push_back(platform::TreeItem{items[i].text, level == 0 ? -1 : lastAtLevel[level - 1]});
    lastAtLevel.push_back(static_cast<int>(i));
  }
  return tree;
}

int PreselectedMenuItem(const std::vector<MenuItem>& items, const std::string& fieldText) {
  const std::vector<std::string> parts = SplitAt(fieldText, '\\');
  int depth = 0, found = -1;
  size_t next = 0;
  for (size_t i = 0; i < items.size() && next < parts.size(); ++i) {
    if (items[i].level > depth) continue;
    if (items[i].level < depth) break;
    if (items[i].text == parts[next]) {
      found = static_cast<int>(i);
      ++next;
      ++depth;
    }
  }
  return found;
}

std::string MenuItemPath(const std::vector<MenuItem>& items, int index) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return "";
  std::string path = items[index].text;
  int level = items[index].level;
  for (int i = index - 1; i >= 0 && level > 0; --i) {
    if (items[i].level < level) {
      path = items[i].text + "\\" + path;
      level = items[i].level;
    }
  }
  return path;
}

}  // namespace quorvel
