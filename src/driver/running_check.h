// Setup driver: the check at start-up whether the product to be installed
// is running (its named mutex, else its process file name) and the warning.
#pragma once

namespace quorvel {

// Sets and returns Setup().AlreadyRunning.
bool CheckProductRunning();
// Shows the warning (OK / Cancel, Cancel the default); false for Cancel.
bool ContinueDespiteRunningProduct();

}  // namespace quorvel
