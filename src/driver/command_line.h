// Setup driver: the installer's switches "/Q", "/P", "/S" and "/R".
#pragma once
#include <string>

namespace quorvel {

// Scans the parameters of a full command line (the program's own name is
// the first parameter and is skipped) into Setup().
void ParseCommandLine(const std::string& commandLine);

}  // namespace quorvel
