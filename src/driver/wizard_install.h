// Setup driver: the installation as the wizard's Install button runs it,
// reporting into the final page's progress list and bar. The window keeps
// painting through drains between the steps and after each file.
#pragma once
#include <string>

namespace quorvel {

// The progress list's first two lines.
std::string SummaryLine(const std::string& titel, const std::string& version,
                        const std::string& date);
std::string AuthorLine(const std::string& author, const std::string& email);

void InstallThroughWizard();

}  // namespace quorvel
