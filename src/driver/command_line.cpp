// Setup driver: reading the command line into the run state. Plain string
// logic above the platform layer.
#include "driver/command_line.h"

#include "state/setup_state.h"
#include "integration/program_runner.h"
#include "text/decimal_text.h"

namespace quorvel {

// Quotes group only at a parameter's start: "/P:C:\My Dir" in quotes stays whole, while /P:"C:\My
// Dir" splits at the blank.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> parameters;
  size_t pos = 0;
  const size_t end = commandLine.size();
  for (;;) {
    while (pos < end && commandLine[pos] == ' ') ++pos;
    std::string parameter;
    if (pos < end && commandLine[pos] == '"') {
      size_t close = commandLine.find('"', pos + 1);
      // Without a closing quote the parameter takes the rest of the line.
      if (close == std::string::npos) close = end;
      parameter = commandLine.substr(pos + 1, close - pos - 1);
      pos = close < end ? close + 1 : end;
    } else {
      size_t space = commandLine.find(' ', pos);
      if (space == std::string::npos) space = end;
      parameter = commandLine.substr(pos, space - pos);
      pos = space;
    }
    // Empty at the line's end, but also for a pair of quotes with nothing between: whatever
    // follows them is dropped.
    if (parameter.empty()) return parameters;
    parameters.push_back(parameter);
  }
}

void ParseCommandLine(const std::string& commandLine) {
  SetupState& setup = Setup();
  std::vector<std::string> parameters = SplitCommandLine(commandLine);
  for (size_t i = 1; i < parameters.size(); ++i) {
    const std::string& parameter = parameters[i];
    // Both characters of the switch name are read below.
    if (parameter.size() < 2) continue;
    const std::string switchName = {UpperCaseChar(parameter[0]), UpperCaseChar(parameter[1])};
    // The third character (":" or "=" by habit) is skipped whatever it is.
    const std::string value = parameter.size() > 3 ? parameter.substr(3) : "";
    // Only two characters decide, so /quiet counts as /Q. When a switch is repeated, the last
    // value wins.
    if (switchName == "/Q") {
      setup.Quiet = true;
    } else if (switchName == "/P") {
      setup.InstallDirArg = value;
    } else if (switchName == "/S") {
      setup.StartMenuArg = value;
    } else if (switchName == "/R") {
      // Keeps the low 8 bits as a signed number: 255 becomes -1 and 256 becomes 0.
      setup.HelperMode = static_cast<int8_t>(static_cast<uint8_t>(ParseDecimal(value)));
    }
  }
}

}  // namespace quorvel
