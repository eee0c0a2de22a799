// Builder: the process's own streams behind Console.
#include "console.h"

#include <cstdio>
#include <unistd.h>

namespace quorvel::pack {

void StdioConsole::Out(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void StdioConsole::Err(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

bool StdioConsole::ErrIsTerminal() const { return isatty(STDERR_FILENO) == 1; }

}  // namespace quorvel::pack
