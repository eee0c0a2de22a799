// Setup driver: the program's start-up and the end of every run. Returns
// the process exit code: 0 (all done, or nothing was to be done),
// kDamagedInstallerExitCode or kIncompleteExitCode.
#pragma once

namespace quorvel {

// The outer pack could not be read whole: nothing was installed.
constexpr int kDamagedInstallerExitCode = 2;
// The installation ran but left something undone (Setup().Failures).
constexpr int kIncompleteExitCode = 3;

// Runs after platform::PrepareProcess(); the caller ends the process with the result.
int RunSetup();
// Deletes the files directly inside ExtractDir, then the folder; silent.
void RemoveExtractDir();

}  // namespace quorvel
