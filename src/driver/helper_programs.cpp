// Setup driver: running a helper program from the extraction folder, with
// that folder as its working folder, waiting for it and releasing it.
#include "driver/helper_programs.h"

#include <cstdint>
#include <string>

#include "state/setup_state.h"
#include "integration/folders.h"
#include "integration/program_runner.h"

namespace quorvel {

namespace {

// Runs ExtractDir + name when it exists; returns its exit code, or 0 when
// it was not run or could not be started.
uint32_t RunWaitingHelper(const std::string& name) {
  const std::string& folder = Setup().ExtractDir;
  if (!FileExists(folder + name, false)) return 0;
  ProgramStart start = StartProgram(folder + name, "", folder, true, true);
  uint32_t exitCode = ProgramExitCode(start.handle);
  ReleaseProgram(start.handle);
  return exitCode;
}

}  // namespace

bool RunHelperBeforeInstall() {
  const int8_t mode = Setup().HelperMode;
  if (mode != 1 && mode != 2) return true;
  return RunWaitingHelper("RuzaveVA.exe") != 1;
}

void RunHelperAfterInstall() {
  const int8_t mode = Setup().HelperMode;
  if (mode == 1 || mode == 3) RunWaitingHelper("DedivOD.exe");
}

}  // namespace quorvel
