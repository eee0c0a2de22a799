// Setup driver: the two waited-for helper programs of the outer pack,
// "RuzaveVA.exe" before the installation and "DedivOD.exe" after it, each
// under its "/R" mode.
#pragma once

namespace quorvel {

// "RuzaveVA.exe" when present and HelperMode is 1 or 2. False when it
// ended with exit code 1, which ends the run.
bool RunHelperBeforeInstall();
// "DedivOD.exe" when present and HelperMode is 1 or 3; its exit code is not looked at.
void RunHelperAfterInstall();

}  // namespace quorvel
