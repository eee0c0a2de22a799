// Builder: the command line of quorvel-pack. RunPackTool is the whole
// program behind main(), callable from tests.
#pragma once
#include <string>
#include <vector>

#include "console.h"
#include "tool_environment.h"

namespace quorvel::pack {

// Exit codes; a command that fails returns 1.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;

// `args` are the arguments after the program name.
int RunPackTool(const std::vector<std::string>& args, const ToolEnvironment& environment,
                Console& console);

}  // namespace quorvel::pack
