// System integration: the uninstall entry, file associations, the one
// registry text writer, and the question before an extension is taken over.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

namespace quorvel {

// 0 = key neither created nor opened, 1 = key open but the value not set, 2 = written.
int RegWriteString(platform::RegRoot root, const std::string& keyPath,
                   const std::string& valueName, const std::string& text);

// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + the entry's name.
std::string UninstallEntryKey(const std::string& entryName);

// The entry is named after Setup().GUID, or `nameWithoutGuid` when there is
// none; `uninstallCommand` is the uninstaller's path, stored in double quotes.
void RegisterUninstallEntry(const std::string& nameWithoutGuid, const std::string& displayName,
                            const std::string& publisher, const std::string& webAddress,
                            const std::string& contact, const std::string& iconPath,
                            const std::string& uninstallCommand);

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
  std::string key, valueName, text;
  AssociationRowKind kind;
  std::string sharedKey;  // the part of `key` that exists without the association
};
std::vector<AssociationRow> AssociationRows(const std::string& extension,
                                            const std::string& description,
                                            const std::string& program,
                                            const std::string& iconSpec);

// Asks with Requester/RQ5_Msg; yes only when the user pressed Yes.
bool ConfirmAssociation(const std::string& extension);

}  // namespace quorvel
