// Setup driver: the installer's switches "/Q", "/P", "/S" and "/R", and the
// decimal reading that "/R" and the remembered desktop choice share.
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

// Leading spaces and tabs skipped, an optional sign, digits up to the first
// non-digit; no digits gives 0. Wraps modulo 2^32, so the low bits are those
// of the written number however long it is.
int32_t ParseDecimal(const std::string& text);

}  // namespace quorvel
