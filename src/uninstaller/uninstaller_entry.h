// Uninstaller: the program Uninstall.exe from its command line to its exit
// code. "/Q" removes silently; "/from" and "/finish" name the later stages
// of its self-removal.
#pragma once

namespace quorvel {

constexpr int kUninstalledExitCode = 0;       // everything it had to remove is gone
constexpr int kCancelledExitCode = 1;
constexpr int kNothingRemovedExitCode = 2;    // no readable uninstall.dat, or the product runs
constexpr int kSomethingLeftExitCode = 3;     // refused entries, failures, or left to a restart

int RunUninstaller();

}  // namespace quorvel
