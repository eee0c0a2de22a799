// Shared state: the process-wide run state.
#include "state/setup_state.h"

namespace quorvel {

namespace {
SetupState theState;
}

SetupState& Setup() { return theState; }

void ResetSetup() { theState = SetupState(); }

void RecordFailure(FailureKind kind, const std::string& what) {
  // A file that two steps write (the log template, then the log) is one
  // thing left undone.
  for (const Failure& failure : theState.Failures) {
    if (failure.kind == kind && failure.what == what) return;
  }
  theState.Failures.push_back(Failure{kind, what});
}

}  // namespace quorvel
