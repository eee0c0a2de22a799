// Builder: the quorvel-pack program. Everything it does is in RunPackTool.
#include "pack_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  quorvel::pack::StdioConsole console;
  return quorvel::pack::RunPackTool(args, quorvel::pack::EnvironmentOfProcess(), console);
}
