// Uninstaller: removing its own running image, in three stages so that no
// process ever waits for itself. The original (in the program folder)
// starts a copy of itself under a new name in %TEMP% and, with /Q, waits for
// it and returns its exit code. The copy does the work; since the original
// is still running then, it leaves the original's image to a last stage,
// started from the same copy, and ends. The last stage waits until the
// original has ended, deletes its image and its emptied folders, and ends.
// The copy was opened for deletion at its last close and that handle
// handed down, so the copy goes when the last stage has ended.
#pragma once
#include <string>

namespace quorvel {

// The original's part. False, with nothing started, when no copy could be
// made or started: the caller then does the work itself.
bool RunFromTemporaryCopy(const std::string& self, bool quiet, int* exitCode);
// The copy's part once its work is done: the last stage removes the
// original's folders up to `outermost` while they are empty. False when
// the last stage did not start.
bool StartLastStage(const std::string& original, const std::string& outermost);
// The last stage's part.
void FinishSelfRemoval(const std::string& original, const std::string& outermost);

}  // namespace quorvel
