// Shared state: the process-wide run state.
#include "state/setup_state.h"

namespace quorvel {

namespace {
SetupState theState;
}

SetupState& Setup() { return theState; }

void ResetSetup() { theState = SetupState(); }

void RecordFailure(FailureKind kind, const std::string& what) {
  theState.Failures.push_back(Failure{kind, what});
}

}  // namespace quorvel
