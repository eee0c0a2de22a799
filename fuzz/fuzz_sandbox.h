// Fuzz support: the host sandbox that a fuzz target works in, one folder
// per process in the temporary folder ($TMPDIR, else /tmp), set up on the
// first input and removed at exit.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/host_control.h"

namespace quorvel::fuzz {

inline std::string& SandboxRoot() {
  static std::string root;
  return root;
}

// `name` tells the targets' folders apart; later calls do nothing.
inline void EnterSandbox(const std::string& name) {
  if (!SandboxRoot().empty()) return;
  SandboxRoot() = std::filesystem::temp_directory_path().string() + "/quorvel-fuzz-" + name + "-" +
                  std::to_string(getpid());
  host::ResetSandbox(SandboxRoot());
  std::atexit([] { std::filesystem::remove_all(SandboxRoot()); });
}

}  // namespace quorvel::fuzz
