// System integration: the copy of a single file with its existence test,
// written beside the destination first.
#include "integration/install_file.h"

#include "integration/safe_write.h"
#include "platform/files.h"
#include "state/setup_state.h"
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
  // A folder of that name counts as there too: a Yes then fails and is recorded.
  if (platform::FindEntryExists(destination) && !AskToReplaceFile(source, destination)) return false;
  CopyOrRecord(source, destination);
  return true;
}

}  // namespace quorvel
