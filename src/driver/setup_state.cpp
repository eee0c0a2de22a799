// Setup driver: the process-wide run state.
#include "driver/setup_state.h"

namespace quorvel {

namespace {
SetupState theState;
}

SetupState& Setup() { return theState; }

void ResetSetup() { theState = SetupState(); }

}  // namespace quorvel
