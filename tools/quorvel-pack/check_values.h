// Builder: checks of single values shared by the description's keys and the
// fields of its task lines: numbers, folder macros and named files. Each
// returns the problem in words, or an empty text when there is none.
#pragma once
#include <string>
#include <vector>

#include "check_findings.h"

namespace quorvel::pack {

// A decimal number as the installer reads it: blanks, a sign, digits and
// nothing else. Otherwise says what the installer reads instead.
std::string NumberProblem(const std::string& value);

// The %...% pairs of `path` that are not among `replaced` (which the caller
// knows to be replaced there), and a macro followed by a second backslash.
std::vector<std::string> MacroProblems(const std::string& path,
                                       const std::vector<std::string>& replaced);
std::vector<std::string> FolderMacroNames();

// A file below files/ named by a path relative to the installation folder.
std::string InstalledFileProblem(const std::string& path, const ProductFiles& files);
// A file beside setup.ini.
std::string PackedFileProblem(const std::string& name, const ProductFiles& files);

std::string Quoted(const std::string& text);

}  // namespace quorvel::pack
