// System integration: the uninstall entry, file associations, the one
// registry text writer, and the question before an extension is taken over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace quorvel {

// 0 = key neither created nor opened, 1 = key open but the value not set, 2 = written.
int RegWriteString(platform::RegRoot root, const std::string& keyPath, const char* valueName,
                   const std::string& text);

// Counts a registry value that could not be written, named "key\value".
void RecordRegistryFailure(const std::string& keyPath, const char* valueName);

// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + the entry's name.
std::string UninstallEntryKey(const std::string& entryName);

// What the uninstall entry shows and runs. Windows' list of programs and
// deployment tools read the version, place and size too.
struct UninstallEntryValues {
  std::string displayName, publisher, webAddress, contact, iconPath;
  std::string uninstaller;  // the uninstaller's path; the commands quote it
  std::string displayVersion, installLocation;
  uint32_t estimatedSizeKb = 0;
};

// The entry is named after Setup().GUID, or `nameWithoutGuid` when there is
// none. The seven values of every installation come first, then
// DisplayVersion, InstallLocation, QuietUninstallString ("/Q" added) and the
// numbers EstimatedSize, NoModify and NoRepair (there is no change or repair
// mode).
void RegisterUninstallEntry(const std::string& nameWithoutGuid, const UninstallEntryValues& values);

// Bytes as the kilobytes of EstimatedSize, rounded up.
uint32_t EstimatedSizeKb(uint64_t bytes);

void AssociateExtension(const std::string& extension, const std::string& description,
                        const std::string& program, const std::string& iconSpec);

// The values an association writes, in order, for the running platform.
// The uninstaller removes the same rows.
enum class AssociationRowKind {
  Command,      // the open command: names the program's full path
  Pointer,      // a text that follows from extension and file name alone
  Description,
  Icon,         // written only with an icon specification
};
struct AssociationRow {
  platform::RegRoot root;
  std::string key;
  const char* valueName;
  std::string text;
  AssociationRowKind kind;
  const char* sharedKey;  // the part of `key` that exists without the association
};
std::vector<AssociationRow> AssociationRows(const std::string& extension,
                                            const std::string& description,
                                            const std::string& program,
                                            const std::string& iconSpec);

// Asks with Requester/RQ5_Msg; yes only when the user pressed Yes.
bool ConfirmAssociation(const std::string& extension);

}  // namespace quorvel
