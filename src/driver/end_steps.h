// Setup driver: the end steps after the wizard: "DedivOD.exe", removal of
// the extraction folder, then the restart question or the start of the
// installed program.
#pragma once

namespace quorvel {

// The caller has closed the wizard window. `cancelled`: the user left with
// Cancel (or no wizard ran), so "DedivOD.exe" does not run.
void RunEndSteps(bool cancelled);

}  // namespace quorvel
