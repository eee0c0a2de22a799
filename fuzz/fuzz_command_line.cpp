// libFuzzer target of the command line: arbitrary text (up to its first
// zero byte, as Windows hands it over) split into parameters and scanned
// for the switches. No parameter is empty; a parameter with a blank in it
// came in quotes and so holds none; "/Q" is seen exactly when a parameter
// after the program's name begins with it; the folder values are pieces of
// the line.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "state/setup_state.h"

namespace {

bool StartsWithQuietSwitch(const std::string& parameter) {
  return parameter.size() >= 2 && parameter[0] == '/' && (parameter[1] == 'q' || parameter[1] == 'Q');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvel;
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\0'));

  const std::vector<std::string> parameters = SplitCommandLine(line);
  bool quiet = false;
  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string& parameter = parameters[i];
    if (parameter.empty()) __builtin_trap();
    if (parameter.find(' ') != std::string::npos && parameter.find('"') != std::string::npos) {
      __builtin_trap();
    }
    if (line.find(parameter) == std::string::npos) __builtin_trap();
    if (i > 0 && StartsWithQuietSwitch(parameter)) quiet = true;
  }

  ResetSetup();
  ParseCommandLine(line);
  const SetupState& setup = Setup();
  if (setup.Quiet != quiet) __builtin_trap();
  if (line.find(setup.InstallDirArg) == std::string::npos) __builtin_trap();
  if (line.find(setup.StartMenuArg) == std::string::npos) __builtin_trap();
  return 0;
}
