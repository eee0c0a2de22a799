// System integration: the uninstall entry, file associations, the one text
// writer of the registry and the question before an extension is taken over.
// Every write goes through the platform layer; a value that cannot be set
// is counted, and no failure stops the caller.
#include "integration/registry_entries.h"

#include <utility>
#include <vector>

#include "state/setup_state.h"
#include "integration/folders.h"
#include "text/path_text.h"
#include "platform/ui.h"
#include "text/joined_text.h"
#include "wizard/text_table.h"

namespace quorvel {

namespace {

using platform::RegRoot;

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Keys that exist without any association; the rows point at them.
constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
constexpr const char* kClasses = "Software\\Classes";

}  // namespace

std::string UninstallEntryKey(const std::string& entryName) { return kUninstallKey + entryName; }

void RecordRegistryFailure(const std::string& keyPath, const char* valueName) {
  RecordFailure(FailureKind::RegistryValue, keyPath + "\\" + valueName);
}

int RegWriteString(RegRoot root, const std::string& keyPath, const char* valueName,
                   const std::string& text) {
  platform::RegKeyHandle key = platform::RegCreateOrOpenKey(root, keyPath);
  if (!key) return 0;
  const bool written = platform::RegSetText(key, valueName, text);
  platform::RegCloseKeyHandle(key);
  return written ? 2 : 1;
}

void RegisterUninstallEntry(const std::string& nameWithoutGuid, const UninstallEntryValues& values) {
  const std::string& entryName = Setup().GUID.empty() ? nameWithoutGuid : Setup().GUID;
  const std::string keyPath = UninstallEntryKey(entryName);
  platform::RegKeyHandle key = platform::RegCreateOrOpenKey(RegRoot::LocalMachine, keyPath);
  // Quoted, so that Windows runs exactly that file even when its path has blanks.
  const std::string uninstallString = "\"" + values.uninstaller + "\"";
  const std::string quietUninstallString = uninstallString + " /Q";
  const std::pair<const char*, const std::string*> texts[] = {
      {"DisplayName", &values.displayName},  {"DisplayIcon", &values.iconPath},
      {"Publisher", &values.publisher},      {"URLInfoAbout", &values.webAddress},
      {"HelpLink", &values.webAddress},      {"Contact", &values.contact},
      {"UninstallString", &uninstallString},
      {"DisplayVersion", &values.displayVersion},
      {"InstallLocation", &values.installLocation},
      {"QuietUninstallString", &quietUninstallString},
  };
  for (const auto& [name, text] : texts) {
    if (!key || !platform::RegSetText(key, name, *text)) RecordRegistryFailure(keyPath, name);
  }
  const std::pair<const char*, uint32_t> numbers[] = {
      {"EstimatedSize", values.estimatedSizeKb}, {"NoModify", 1}, {"NoRepair", 1}};
  for (const auto& [name, number] : numbers) {
    if (!key || !platform::RegSetNumber(key, name, number)) RecordRegistryFailure(keyPath, name);
  }
  if (key) platform::RegCloseKeyHandle(key);
}

uint32_t EstimatedSizeKb(uint64_t bytes) {
  const uint64_t kb = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  return kb > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(kb);
}

std::vector<AssociationRow> AssociationRows(const std::string& extension,
                                            const std::string& description,
                                            const std::string& program,
                                            const std::string& iconSpec) {
  using Kind = AssociationRowKind;
  const std::string name = FileNameOf(program);
  const std::string command = "\"" + program + "\" \"%1\"";
  const std::string& typeDescription = description.empty() ? name : description;
  const std::string autoFile = extension + "_auto_file";
  if (IsNtPlatform()) {
    return {
        {RegRoot::ClassesRoot, "Applications\\" + name + "\\shell\\open\\command", "", command,
         Kind::Command, "Applications"},
        {RegRoot::ClassesRoot, "." + extension, "", autoFile, Kind::Pointer, ""},
        {RegRoot::ClassesRoot, autoFile, "", typeDescription, Kind::Description, ""},
        {RegRoot::ClassesRoot, autoFile + "\\DefaultIcon", "", iconSpec, Kind::Icon, ""},
        // Explorer makes FileExts again when it needs it.
        {RegRoot::CurrentUser, kExplorer + ("\\FileExts\\." + extension), "Application", name,
         Kind::Pointer, kExplorer},
    };
  }
  const std::string nameKey = kClasses + ("\\" + name);
  return {
      {RegRoot::LocalMachine, kClasses + ("\\." + extension), "", name, Kind::Pointer, kClasses},
      {RegRoot::LocalMachine, nameKey, "", typeDescription, Kind::Description, kClasses},
      {RegRoot::LocalMachine, nameKey + "\\DefaultIcon", "", iconSpec, Kind::Icon, kClasses},
      {RegRoot::LocalMachine, nameKey + "\\shell\\open\\command", "", command, Kind::Command,
       kClasses},
  };
}

void AssociateExtension(const std::string& extension, const std::string& description,
                        const std::string& program, const std::string& iconSpec) {
  for (const AssociationRow& row : AssociationRows(extension, description, program, iconSpec)) {
    if (row.kind == AssociationRowKind::Icon && iconSpec.empty()) continue;
    if (RegWriteString(row.root, row.key, row.valueName, row.text) != 2)
      RecordRegistryFailure(row.key, row.valueName);
  }
}

bool ConfirmAssociation(const std::string& extension) {
  const std::string message =
      ReplaceAll(GetText("Requester", "RQ5_Msg"), "$Extension", "*." + extension) + "  ";
  const int answer = platform::ShowMessageBox(message, GetText("Requester", "RQ5_Titel"),
                                              platform::kMbYesNo | platform::kMbIconQuestion);
  // Any answer other than Yes counts as a refusal.
  return answer == platform::kIdYes;
}

}  // namespace quorvel
