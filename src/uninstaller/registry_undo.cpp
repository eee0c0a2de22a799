// Uninstaller: registry removals through the platform layer. Keys are
// deleted only when empty, from the deepest up to the first key that
// exists without this installation.
#include "uninstaller/registry_undo.h"

#include <vector>

#include "driver/remembered_settings.h"
#include "integration/registry_entries.h"
#include "text/ascii_case.h"
#include "text/joined_text.h"

namespace quorvel {

namespace {

using platform::RegRoot;

constexpr uint32_t kTextBuffer = 1024;
// A value to remove is asked for with room for any value a task writes.
constexpr uint32_t kAnyValueBuffer = 1u << 20;

bool ReadText(RegRoot root, const std::string& key, const std::string& name, std::string* text) {
  std::string bytes;
  uint32_t type = 0;
  if (!platform::RegQueryValueBytes(root, key, name, kTextBuffer, &bytes, &type)) return false;
  if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  *text = bytes;
  return true;
}

// `key`, then its parents, while they are empty and longer than `shared`.
void RemoveEmptyKeys(RegRoot root, std::string key, const std::string& shared) {
  while (key.size() > shared.size() && platform::RegKeyIsEmpty(root, key) &&
         platform::RegDeleteKeyWithoutSubkeys(root, key)) {
    const size_t slash = key.rfind('\\');
    if (slash == std::string::npos) return;
    key.resize(slash);
  }
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && SameIgnoringAsciiCase(text.substr(0, start.size()), start);
}

// The association's open command: "<progDir>...\<name>" "%1".
bool CommandStartsProgram(const std::string& command, const std::string& programName,
                          const std::string& progDir) {
  return StartsWithIgnoringCase(command, "\"" + progDir) &&
         EndsWithIgnoringAsciiCase(command, "\\" + programName + "\" \"%1\"");
}

}  // namespace

UndoResult RemoveRegistryValue(RegRoot root, const std::string& key, const std::string& valueName) {
  std::string ignored;
  if (!platform::RegQueryValueBytes(root, key, valueName, kAnyValueBuffer, &ignored)) return UndoResult::Absent;
  if (!platform::RegDeleteValueOf(root, key, valueName)) return UndoResult::Failed;
  // Only the value's own key: the keys above it may have been there before.
  const size_t slash = key.rfind('\\');
  RemoveEmptyKeys(root, key, slash == std::string::npos ? "" : key.substr(0, slash));
  return UndoResult::Removed;
}

UndoResult RemoveAssociation(const std::string& extension, const std::string& programName,
                             const std::string& progDir) {
  const std::vector<AssociationRow> rows = AssociationRows(extension, "", programName, "");
  bool present = false, ours = false;
  for (const AssociationRow& row : rows) {
    std::string text;
    if (!ReadText(row.root, row.key, row.valueName, &text)) continue;
    present = true;
    if (row.kind == AssociationRowKind::Command && CommandStartsProgram(text, programName, progDir))
      ours = true;
  }
  if (!present) return UndoResult::Absent;
  if (!ours) return UndoResult::LeftAlone;
  bool failed = false;
  for (const AssociationRow& row : rows) {
    std::string text;
    if (!ReadText(row.root, row.key, row.valueName, &text)) continue;
    // The extension's pointer may have been taken over by another program
    // since: only a pointer to this file type goes.
    if (row.kind == AssociationRowKind::Pointer && !SameIgnoringAsciiCase(text, row.text)) continue;
    if (!platform::RegDeleteValueOf(row.root, row.key, row.valueName)) failed = true;
  }
  for (const AssociationRow& row : rows) RemoveEmptyKeys(row.root, row.key, row.sharedKey);
  return failed ? UndoResult::Failed : UndoResult::Removed;
}

UndoResult RemoveUninstallEntry(const std::string& entryName, const std::string& progDir) {
  const std::string key = UninstallEntryKey(entryName);
  std::string command;
  if (!ReadText(RegRoot::LocalMachine, key, "UninstallString", &command)) return UndoResult::Absent;
  // A later installation of the same product elsewhere owns the entry now.
  if (!SameIgnoringAsciiCase(command, "\"" + progDir + "uninstall.exe\"")) return UndoResult::LeftAlone;
  if (!platform::RegDeleteKeyWithoutSubkeys(RegRoot::LocalMachine, key)) return UndoResult::Failed;
  // A name with a backslash made keys on the way; they go when empty.
  std::string list = UninstallEntryKey("");
  list.pop_back();
  RemoveEmptyKeys(RegRoot::LocalMachine, key.substr(0, key.rfind('\\')), list);
  return UndoResult::Removed;
}

UndoResult RemoveRememberedSettings(const std::string& guid, const std::string& progDir) {
  if (guid.empty()) return UndoResult::Absent;
  const std::string key = RememberedSettingsKey(guid);
  std::string folder;
  if (ReadText(RegRoot::CurrentUser, key, "InstallDir", &folder) && !folder.empty() &&
      !SameIgnoringAsciiCase(folder, progDir))
    return UndoResult::LeftAlone;
  bool present = false;
  for (const char* name : {"InstallDir", "StartMenu", "DesktopIcon"})
    if (platform::RegDeleteValueOf(RegRoot::CurrentUser, key, name)) present = true;
  RemoveEmptyKeys(RegRoot::CurrentUser, key, RememberedSettingsKey(""));
  // The installer's own key, once no product keeps anything there.
  std::string own = RememberedSettingsKey("");
  own.pop_back();
  RemoveEmptyKeys(RegRoot::CurrentUser, own, "SOFTWARE");
  return present ? UndoResult::Removed : UndoResult::Absent;
}

}  // namespace quorvel
