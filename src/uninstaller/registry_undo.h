// Uninstaller: the registry's part of the removal. Each function removes
// only what still belongs to this installation and then the keys that
// were left empty; each says what became of it.
#pragma once
#include <string>

#include "platform/registry.h"

namespace quorvel {

enum class UndoResult {
  Removed,
  Absent,     // nothing was there
  LeftAlone,  // it belongs to something else now
  Failed,
};

// The value, then its key (not the keys above) when it is left empty.
UndoResult RemoveRegistryValue(platform::RegRoot root, const std::string& key,
                               const std::string& valueName);
// The association rows of `extension`, when its open command still starts
// the program `programName` of the folder `progDir`.
UndoResult RemoveAssociation(const std::string& extension, const std::string& programName,
                             const std::string& progDir);
// The uninstall entry, when its UninstallString names progDir's uninstaller.
UndoResult RemoveUninstallEntry(const std::string& entryName, const std::string& progDir);
// The remembered settings of the GUID, unless they name another folder;
// then the installer's own key when nothing is left in it.
UndoResult RemoveRememberedSettings(const std::string& guid, const std::string& progDir);

}  // namespace quorvel
