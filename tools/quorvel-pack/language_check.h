// Builder: the check of a language file against the installer's 71 texts
// (wizard/text_rows.h): unknown groups and keys with the nearest known name,
// and texts the file lacks, which then show their English default.
#pragma once
#include <string>
#include <vector>

#include "check_findings.h"
#include "payload/ini_document.h"

namespace quorvel::pack {

// `file` is the name the findings carry.
void CheckLanguageFile(const std::string& file, const std::vector<IniLine>& lines,
                       std::vector<Finding>* findings);

}  // namespace quorvel::pack
