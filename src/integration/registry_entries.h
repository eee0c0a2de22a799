// System integration: the uninstall entry, file associations, the one
// registry text writer, and the question before an extension is taken over.
#pragma once
#include <string>

#include "platform/registry.h"

namespace quorvel {

// 0 = key neither created nor opened, 1 = key open but the value not set, 2 = written.
int RegWriteString(platform::RegRoot root, const std::string& keyPath,
                   const std::string& valueName, const std::string& text);

// The entry is named after Setup().GUID, or `nameWithoutGuid` when there is
// none; `uninstallCommand` is the uninstaller's path, stored in double quotes.
void RegisterUninstallEntry(const std::string& nameWithoutGuid, const std::string& displayName,
                            const std::string& publisher, const std::string& webAddress,
                            const std::string& contact, const std::string& iconPath,
                            const std::string& uninstallCommand);

void AssociateExtension(const std::string& extension, const std::string& description,
                        const std::string& program, const std::string& iconSpec);

// Asks with Requester/RQ5_Msg; yes only when the user pressed Yes.
bool ConfirmAssociation(const std::string& extension);

}  // namespace quorvel
