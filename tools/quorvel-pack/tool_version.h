// Builder: what --version prints: the version of the tool and its package,
// the licence, and the stub and Uninstall.exe that build takes without
// options, each by path, size and the first digits of its SHA-256, so that
// a bug report names what built an installer.
#pragma once
#include "console.h"
#include "tool_environment.h"

namespace quorvel::pack {

// The one place of the version: cmake/packaging.cmake reads it from here.
constexpr const char* kToolVersion = "0.1.0";

// Prints the version text; always kExitOk, whatever was found.
int RunVersion(const ToolEnvironment& environment, Console& console);

}  // namespace quorvel::pack
