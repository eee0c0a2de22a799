// libFuzzer target of a user task's line (host platform layer): the fields
// joined by "|" give the line again, fields beyond the last are empty, the
// link name ends in ".lnk", and every macro rule turns every field into a
// text without crashing, with the run's folders set as an installation
// sets them.
#include <cstdint>
#include <string>

#include "fuzz_sandbox.h"
#include "integration/user_task_line.h"
#include "state/setup_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvel;
  fuzz::EnterSandbox("task-line");
  static const bool prepared = [] {
    SetupState& setup = Setup();
    setup.InstallDir = "C:\\Program Files\\Maker\\Product\\";
    setup.StartMenuDir = "C:\\Users\\user\\Start Menu\\Programs\\Product\\";
    setup.ExtractDir = "C:\\TEMP\\{RUN}\\";
    return true;
  }();
  (void)prepared;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const TaskLine task(line);

  std::string joined;
  size_t count = 1;
  for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', bar + 1)) ++count;
  for (size_t number = 1; number <= count; ++number) {
    if (number > 1) joined += '|';
    joined += task.Field(number);
  }
  if (joined != line) __builtin_trap();
  if (!task.Field(0).empty() || !task.Field(count + 1).empty()) __builtin_trap();

  for (size_t number = 1; number <= count && number <= 8; ++number) {
    const std::string& field = task.Field(number);
    (void)TaskSmallNumber(field);
    const std::string link = LinkFileName(field);
    if (link.size() < 4 || link.compare(link.size() - 4, 4, ".lnk") != 0) __builtin_trap();
    if (link.compare(0, field.size(), field) != 0) __builtin_trap();
    ResolveTaskTarget(field);
    ResolveCopyDestination(field);
    ResolveRegistryText(field);
    ResolveIniValue(field);
    ResolveRunFolder(field);
  }
  return 0;
}
