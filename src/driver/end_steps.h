// Setup driver: the end steps after the wizard: "DedivOD.exe", removal of
// the extraction folder, then the restart question or the start of the
// installed program.
#pragma once

namespace quorvel {

// Closes the wizard window first, if there is one. `cancelled`: the user
// left with Cancel, so "DedivOD.exe" does not run.
void RunEndSteps(bool cancelled);

}  // namespace quorvel
