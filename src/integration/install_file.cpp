// System integration: the copy of a single file with its existence test,
// written beside the destination first.
#include "integration/install_file.h"

#include "integration/safe_write.h"
#include "platform/files.h"
#include "state/setup_state.h"
#include "text/path_text.h"
#include "text/windows_path_rule.h"
#include "wizard/version_dialog.h"

namespace quorvel {

namespace {

void CopyOrRecord(const std::string& source, const std::string& destination) {
  if (SafeCopyFile(source, destination) == ReplaceResult::Failed) {
    RecordFailure(FailureKind::File, destination);
  }
}

}  // namespace

bool InstallFile(const std::string& source, const std::string& destination) {
  // A device's name (AUX.dll) is found in every folder, and a name that
  // Windows cuts is another file's: nothing to ask about, nothing to write.
  if (WindowsPathProblem(FileNameOf(destination)) != nullptr) {
    RecordFailure(FailureKind::File, destination);
    return false;
  }
  // A folder of that name counts as there too: a Yes then fails and is recorded.
  if (platform::FindEntryExists(destination) && !AskToReplaceFile(source, destination)) return false;
  CopyOrRecord(source, destination);
  return true;
}

}  // namespace quorvel
