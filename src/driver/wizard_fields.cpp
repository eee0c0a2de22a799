// Setup driver: the wizard's folder-field corrections. Comparisons are
// exact; an empty name counts as not contained.
#include "driver/wizard_fields.h"

#include "integration/folders.h"
#include "text/joined_text.h"

namespace quorvel {

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return !part.empty() && text.find(part) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// `name` appended unless `folder` already ends with it, with a backslash
// in between when `folder` has none at its end.
std::string AppendUnlessEndsWith(const std::string& folder, const std::string& name) {
  if (EndsWith(folder, name) || EndsWith(folder, name + "\\")) return folder;
  return AddBackslash(folder) + name;
}

}  // namespace

std::string InstallFolderAfterEdit(const std::string& text, const std::string& productFolderName) {
  const std::string folder = AddBackslash(text);
  return Contains(folder, productFolderName) ? text : folder + productFolderName;
}

std::string InstallFolderFromBrowse(const std::string& picked,
                                    const std::string& productFolderName) {
  return AppendUnlessEndsWith(picked, productFolderName);
}

std::string StartMenuAfterEdit(const std::string& text, const std::string& startMenuFolder) {
  if (text.empty()) return startMenuFolder;
  return Contains(text, startMenuFolder) ? text : AddBackslash(text) + startMenuFolder;
}

std::string StartMenuFromChooser(const std::string& chosen, const std::string& startMenuFolder) {
  const size_t slash = startMenuFolder.rfind('\\');
  const std::string last =
      slash == std::string::npos ? startMenuFolder : startMenuFolder.substr(slash + 1);
  // Unlike a picked install folder, a chosen path ending in the name and a
  // backslash still gets the name.
  if (EndsWith(chosen, last)) return chosen;
  return AddBackslash(chosen) + last;
}

}  // namespace quorvel
