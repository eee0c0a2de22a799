// Builder: the check of path lengths. Windows opens a path of at most 259
// characters through the installer's 8-bit calls, so a file that is longer
// below the default installation folder would not be installed there.
#pragma once
#include <string>
#include <vector>

#include "check_findings.h"

namespace quorvel::pack {

// The installation folder that Settings/DefaultDir proposes, expanded as
// the installer expands it, with the folders of a 64-bit Windows in English
// (%ProgramFiles% is "C:\Program Files (x86)\"); empty when it names a
// user's folder, whose length depends on the user.
std::string AssumedInstallFolder(const std::string& defaultDir);

// A finding for every file of files/ whose path, or its temporary file's
// beside it, would be longer than 259 characters there.
void CheckPathLengths(const std::string& defaultDir, const ProductFiles& files,
                      std::vector<Finding>* findings);

}  // namespace quorvel::pack
