// Builder: the process's own streams behind Console.
#include "console.h"

#include <cstdio>

#include "local_files.h"

namespace quorvel::pack {

void StdioConsole::Out(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void StdioConsole::Err(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

bool StdioConsole::ErrIsTerminal() const { return StderrIsTerminal(); }

}  // namespace quorvel::pack
