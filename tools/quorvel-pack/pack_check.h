// Builder: the check command. Reads setup.ini and the language files it
// names as the installer will, and reports every finding on one line; build
// runs the same check first and prints its findings as warnings.
#pragma once
#include <string>
#include <vector>

#include "check_findings.h"
#include "console.h"
#include "tool_environment.h"

namespace quorvel::pack {

// False (with `error`) when the folder or its setup.ini cannot be read.
// Names and the product's own texts are read as the build converts them to
// `codePage`.
bool CheckProduct(const std::string& productDir, const std::string& languagesDir,
                  unsigned codePage, std::vector<Finding>* findings, std::string* error);

// The findings as the tool prints them: paths as seen from where it runs.
std::string FindingsText(const std::string& productDir, const std::vector<Finding>& findings);

// 0 when nothing was found, or only warnings without `strict`; 1 otherwise.
int RunCheck(const std::string& productDir, const std::string& languagesOption, unsigned codePage,
             bool strict, const ToolEnvironment& environment, Console& console);

}  // namespace quorvel::pack
