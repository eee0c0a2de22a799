// Setup driver: the lines and the status that name the run's failures.
#include "driver/failure_report.h"

#include "text/decimal_text.h"
#include "text/joined_text.h"

namespace quorvel {

// Builds display text only and records nothing. A File failure for C:\App\a.dll becomes "   ***
// File not written: C:\App\a.dll"; a kind outside the switch still gives the stars and the name.
std::string FailureLine(const Failure& failure) {
  const char* what = "";
  switch (failure.kind) {
    case FailureKind::File: what = "File not written: "; break;
    case FailureKind::Shortcut: what = "Shortcut not made: "; break;
    case FailureKind::RegistryValue: what = "Registry value not set: "; break;
    case FailureKind::Task: what = "Task not done: "; break;
    case FailureKind::Script: what = "Script failed: "; break;
  }
  return std::string("   *** ") + what + failure.what;
}

std::string IncompleteStatus(size_t count) {
  return "Installation incomplete: " + DecimalText(count) +
         (count == 1 ? " item" : " items") + " could not be done";
}

}  // namespace quorvel
