// System integration: the copy of a single file with its existence test,
// written beside the destination first.
#include "integration/install_file.h"

#include "platform/files.h"
#include "state/setup_state.h"

namespace quorvel {

bool CopyFileSafely(const std::string& source, const std::string& destination) {
  const std::string temporary = destination + ".qv-new";
  if (platform::CopyOneFile(source, temporary, false) &&
      platform::ReplaceTargetFile(temporary, destination) == platform::ReplaceOutcome::Replaced) {
    return true;
  }
  platform::DeleteOneFile(temporary);
  RecordFailure(FailureKind::File, destination);
  return false;
}

bool InstallFile(const std::string& source, const std::string& destination) {
  // Until the user can be asked, a file already there is kept.
  if (platform::FindEntryExists(destination)) return false;
  CopyFileSafely(source, destination);
  return true;
}

}  // namespace quorvel
