// Payload: files replaced by way of a complete temporary file beside them,
// through the platform layer's one-step replacement (MoveFileExA).
#include "payload/file_replacement.h"

#include <atomic>

#include "platform/files.h"
#include "text/joined_text.h"
#include "text/path_text.h"
#include "text/windows_path_rule.h"

namespace quorvel {
namespace {

constexpr unsigned kNameAttempts = 1000;
const char kHexDigits[] = "0123456789ABCDEF";

std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

// Short, so that a target near the length limit still has a temporary;
// the counter runs on through the whole run, so names are not tried twice,
// nor given to two threads.
std::atomic<unsigned> g_nameCounter{0};

std::string CandidateName(const std::string& folder) {
  const unsigned number = g_nameCounter.fetch_add(1) & 0xFFFF;
  std::string name = folder + "~qv";
  for (int shift = 12; shift >= 0; shift -= 4) name += kHexDigits[(number >> shift) & 0xF];
  return name + ".tmp";
}

// Writes everything, sets the times and checks the size on disk.
bool FillFile(platform::FileHandle file, const std::string& path, const FileContent& content,
              const FileTimes* times) {
  uint64_t written = 0;
  const bool filled =
      content.produce != nullptr
          ? content.produce(content.context, file, path)
          : content.size == 0 ||
                (content.size <= UINT32_MAX &&
                 platform::WriteExact(file, content.data, uint32_t(content.size)));
  return filled &&
         (times == nullptr || platform::SetFileTimes(file, times->creation, times->lastWrite)) &&
         platform::FileSizeOf(file, &written) && written == content.size;
}

// A device's name opens the device: writing it writes to a port, and a move
// onto it fails as a held file's does, so it would wait beside it for a
// restart that cannot do it either. A name Windows cuts replaces another
// file. Neither is written, and no temporary waits for them.
bool CanHoldTarget(const std::string& target) {
  return WindowsPathProblem(FileNameOf(target)) == nullptr;
}

}  // namespace

std::string TemporaryNameBeside(const std::string& target) {
  const std::string folder = FolderOf(target);
  std::string name = CandidateName(folder);
  for (unsigned attempt = 1; attempt < kNameAttempts && platform::FindEntryExists(name); ++attempt)
    name = CandidateName(folder);
  return name;
}

ReplaceResult PutInPlace(const std::string& temporary, const std::string& target,
                         bool queueWhenHeld) {
  if (!CanHoldTarget(target)) {
    platform::DeleteOneFile(temporary);
    return ReplaceResult::Failed;
  }
  switch (platform::ReplaceTargetFile(temporary, target)) {
    case platform::ReplaceOutcome::Replaced:
      return ReplaceResult::Written;
    case platform::ReplaceOutcome::InUse:
      if (queueWhenHeld && platform::ReplaceTargetFileAtRestart(temporary, target))
        return ReplaceResult::AtRestart;
      break;
    case platform::ReplaceOutcome::Refused:
      break;
  }
  platform::DeleteOneFile(temporary);
  return ReplaceResult::Failed;
}

// CreateNew: a name taken by someone else is never overwritten. The name is
// looked for only when it cannot be made: a search per file costs more than
// the file's writing when there are thousands.
std::string WriteTemporaryBeside(const std::string& target, const FileContent& content,
                                 const FileTimes* times) {
  const std::string folder = FolderOf(target);
  std::string temporary = CandidateName(folder);
  platform::FileHandle file = platform::OpenFile(temporary, platform::FileAccess::CreateNew);
  for (unsigned attempt = 1; file == nullptr && attempt < kNameAttempts; ++attempt) {
    if (!platform::FindEntryExists(temporary)) return "";
    temporary = CandidateName(folder);
    file = platform::OpenFile(temporary, platform::FileAccess::CreateNew);
  }
  if (file == nullptr) return "";
  const bool filled = FillFile(file, temporary, content, times);
  platform::CloseFile(file);
  if (!filled) {
    platform::DeleteOneFile(temporary);
    return "";
  }
  return temporary;
}

NewFileResult WriteNewOrBeside(const std::string& target, const FileContent& content,
                               const FileTimes* times, std::string* temporary) {
  if (!CanHoldTarget(target)) return NewFileResult::Failed;
  platform::FileHandle file = platform::OpenFile(target, platform::FileAccess::CreateNew);
  if (file == nullptr) {
    *temporary = WriteTemporaryBeside(target, content, times);
    return temporary->empty() ? NewFileResult::Failed : NewFileResult::Beside;
  }
  const bool filled = FillFile(file, target, content, times);
  platform::CloseFile(file);
  if (filled) return NewFileResult::Written;
  platform::DeleteOneFile(target);
  return NewFileResult::Failed;
}

ReplaceResult ReplaceFileWith(const std::string& target, const FileContent& content,
                              const FileTimes* times, bool queueWhenHeld) {
  const std::string temporary = WriteTemporaryBeside(target, content, times);
  return temporary.empty() ? ReplaceResult::Failed
                           : PutInPlace(temporary, target, queueWhenHeld);
}

namespace {
bool Told(const FileWriter& writer, ReplaceResult result) {
  if (writer.noted != nullptr) writer.noted(result);
  return result != ReplaceResult::Failed;
}
}  // namespace

bool FileWriter::Write(const std::string& target, const FileContent& content,
                       const FileTimes* times) const {
  return Told(*this, ReplaceFileWith(target, content, times, queueWhenHeld));
}

bool FileWriter::Place(const std::string& temporary, const std::string& target) const {
  return Told(*this, PutInPlace(temporary, target, queueWhenHeld));
}

}  // namespace quorvel
