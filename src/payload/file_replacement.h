// Payload: how a finished file reaches the disk without losing the one it
// replaces. It is written beside its target under a temporary name in the
// same folder, checked, and then takes the target's place in one step, so
// the target is always the old file or the new one, never a mix; a failure
// at any point leaves the old file byte for byte and no temporary behind.
// The pack reader and the INI document write through a FileWriter.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace quorvel {

struct FileTimes {
  uint64_t creation = 0, lastWrite = 0;  // FILETIME
};

// A file's bytes: in memory, or, for a file too large to hold, made by
// `produce` into the open temporary file (`path` names it, for reading back
// what was written). `size` bytes either way.
struct FileContent {
  const void* data = nullptr;
  uint64_t size = 0;
  bool (*produce)(void* context, platform::FileHandle file, const std::string& path) = nullptr;
  void* context = nullptr;
};
inline FileContent BytesContent(const void* data, uint64_t size) { return {data, size}; }

enum class ReplaceResult {
  Written,    // the target is the new file
  AtRestart,  // a program holds the target: the new file waits beside it
              // and replaces it at the next start of Windows
  Failed,     // the target is as it was (or still missing)
};

// A name in the folder of `target` that nothing has now, and that no other
// thread of this process is given.
std::string TemporaryNameBeside(const std::string& target);
// The first half of ReplaceFileWith: `content` (and the times, when given)
// as a new temporary file beside `target`. Its name, or "" when it could not
// be written whole (nothing is left behind then). Safe on several threads.
std::string WriteTemporaryBeside(const std::string& target, const FileContent& content,
                                 const FileTimes* times);
// For a pack's many files: a target that does not exist yet is written as
// itself (made with CreateNew, and removed again when it cannot be written
// whole: there is no old file to keep), which saves the replacement step;
// any other goes to a temporary file beside it, named in `*temporary`, as
// WriteTemporaryBeside does. Safe on several threads.
enum class NewFileResult { Written, Beside, Failed };
NewFileResult WriteNewOrBeside(const std::string& target, const FileContent& content,
                               const FileTimes* times, std::string* temporary);
// The complete file `temporary` takes the place of `target`. A held target
// with `queueWhenHeld` gives AtRestart; otherwise every failure removes
// `temporary` and gives Failed.
ReplaceResult PutInPlace(const std::string& temporary, const std::string& target,
                         bool queueWhenHeld);
// `content` (and the times, when given) as the file `target`, by way of a
// temporary file beside it.
ReplaceResult ReplaceFileWith(const std::string& target, const FileContent& content,
                              const FileTimes* times, bool queueWhenHeld);

// How a reader's files reach the disk: by ReplaceFileWith, with or without
// the queue for held targets, and who is told of each outcome (the
// installation asks for a restart when a file waits for one). Both return
// true when the file is (or will be at the next start of Windows) the new one.
struct FileWriter {
  bool queueWhenHeld = false;
  void (*noted)(ReplaceResult result) = nullptr;

  bool Write(const std::string& target, const FileContent& content, const FileTimes* times) const;
  // The second half, for a file that WriteTemporaryBeside made.
  bool Place(const std::string& temporary, const std::string& target) const;
};
// Without the queue: a held target counts as failed.
inline constexpr FileWriter kReplaceNow{};

}  // namespace quorvel
