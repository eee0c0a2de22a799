// Setup driver: the wizard: its preparation from the run's state, the
// event loop with the page sequence (empty licence and readme pages
// skipped both ways), the folder fields, the web link and the three ways
// out; then the end steps.
#pragma once

namespace quorvel {

// Runs the wizard and the end steps that follow it; the run ends after.
void RunWizard();

}  // namespace quorvel
