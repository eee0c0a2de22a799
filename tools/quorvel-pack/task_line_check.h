// Builder: the check of one user-task line against the installer's task
// types (state/description_keys.h): its type, its number of fields, and the
// numbers, macros and files in them.
#pragma once
#include <string>
#include <vector>

#include "check_findings.h"

namespace quorvel::pack {

std::vector<std::string> TaskLineProblems(const std::string& line, const ProductFiles& files);

}  // namespace quorvel::pack
