// Builder: the check of a language file against the installer's 71 texts
// (wizard/text_rows.h): unknown groups and keys with the nearest known name,
// and texts the file lacks, which then show their English default; and of
// the code page a listed language file is written in against the build's.
#pragma once
#include <string>
#include <vector>

#include "check_findings.h"
#include "payload/ini_document.h"

namespace quorvel::pack {

// `file` is the name the findings carry.
void CheckLanguageFile(const std::string& file, const std::vector<IniLine>& lines,
                       std::vector<Finding>* findings);

// A listed file of a shipped name, the shipped one or the product's own,
// whose `bytes` reach the installer in the code page of its language
// (language_code_pages.h) when that is not the build's `codePage`. UTF-8 is
// converted to the build's code page and ASCII reads alike in all, so only
// other 8-bit text counts. The finding is on `line` of setup.ini, the
// language list's.
void CheckLanguageCodePage(const std::string& name, const std::string& bytes, unsigned codePage,
                           unsigned line, std::vector<Finding>* findings);

}  // namespace quorvel::pack
