// Setup driver: the installer's switches "/Q", "/P", "/S" and "/R".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// The parameters of a full command line, its program name included: split
// at spaces, a parameter that begins with a double quote runs to the next
// one; the list ends before the first empty parameter.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Scans the parameters after the program's own name into Setup().
void ParseCommandLine(const std::string& commandLine);

}  // namespace quorvel
