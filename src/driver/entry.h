// Setup driver: the program's start-up and the end of every run. Returns
// the process exit code: 0, or kDamagedInstallerExitCode.
#pragma once

namespace quorvel {

// The outer pack could not be read whole: the only run that does not end with 0.
constexpr int kDamagedInstallerExitCode = 2;

// Runs after platform::PrepareProcess(); the caller ends the process with the result.
int RunSetup();
// Deletes the files directly inside ExtractDir, then the folder; silent.
void RemoveExtractDir();

}  // namespace quorvel
