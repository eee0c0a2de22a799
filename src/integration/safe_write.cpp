// System integration: safe writes with the held-file queue, and the restart
// question they raise.
#include "integration/safe_write.h"

#include "platform/files.h"
#include "state/setup_state.h"

namespace quorvel {
namespace {

ReplaceResult Noted(ReplaceResult result) {
  if (result == ReplaceResult::AtRestart) Setup().RestartScheduled = true;
  return result;
}

}  // namespace

ReplaceResult SafeWriteFile(const std::string& target, const void* data, uint32_t size,
                            const FileTimes* times) {
  return Noted(ReplaceFileWith(target, BytesContent(data, size), times, true));
}

ReplaceResult SafeCopyFile(const std::string& from, const std::string& to) {
  const std::string temporary = TemporaryNameBeside(to);
  // failIfExists: a name taken meanwhile is not overwritten. A copy that
  // stops part way (a full disk) may leave what it wrote, which goes.
  if (!platform::CopyOneFile(from, temporary, true)) {
    platform::DeleteOneFile(temporary);
    return ReplaceResult::Failed;
  }
  return Noted(PutInPlace(temporary, to, true));
}

const FileWriter kSafeFileWriter{true, [](ReplaceResult result) { Noted(result); }};

}  // namespace quorvel
