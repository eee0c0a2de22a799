// Builder: the check of setup.ini, line by line against the installer's
// table of groups and keys: unknown names with the nearest known one, values
// the installer would read otherwise than meant, named files that the
// product folder lacks, and a PrgSize that is missing or far from the size
// of files/.
#pragma once
#include <string>
#include <vector>

#include "check_findings.h"
#include "payload/ini_document.h"

namespace quorvel::pack {

void CheckDescription(const std::vector<IniLine>& lines, const ProductFiles& files,
                      std::vector<Finding>* findings);

}  // namespace quorvel::pack
