// Builder: the one seam between the tool and the system it runs on (Linux
// or Windows): the files it reads and writes itself (product files, the
// stub, the output), folder listings with the times a pack stores, its own
// place and its terminal. Paths are UTF-8 with "/" or "\" separators. Output
// is written to a temporary file beside the target and put in its place at
// the end, so a failed run leaves no partial file.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "payload/byte_sink.h"
#include "payload/pack_writer.h"

namespace quorvel::pack {

struct ByteSpan {
  const uint8_t* data;
  size_t size;
};

// One entry of a folder: links are followed (a link to a folder says so).
struct LocalEntry {
  enum class Kind { File, Folder, Other } kind = Kind::Other;
  bool link = false;
  uint64_t size = 0;
  uint64_t fileTime = 0;  // FILETIME of the last modification
};
// False with a message when the entry cannot be read or is a link to nothing.
bool StatLocal(const std::string& path, LocalEntry* entry, std::string* error);
// The names in a folder (UTF-8), without "." and "..".
bool ListLocalFolder(const std::string& folder, std::vector<std::string>* names, std::string* error);
bool IsRegularFile(const std::string& path);
// The folder of the running executable, without a trailing separator.
std::string ExecutableDir();
bool StderrIsTerminal();
// Whether the installer's file layer, which extract writes through, takes
// names in UTF-8 (on Linux); on Windows it takes the ANSI code page's bytes.
bool PlatformFileNamesAreUtf8();

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* error);
// A file's bytes for the encoder, mapped, so that what the encoder has gone
// past is let go of and a large file is never held whole; null with a
// message when it cannot be read.
std::unique_ptr<EntryBytes> MapFile(const std::string& path, std::string* error);
// The parts one after another into `path`, through a temporary file beside it.
bool WriteFileAtomically(const std::string& path, const std::vector<ByteSpan>& parts,
                         std::string* error);
// A file written front to back into a temporary file beside `path`, which
// Commit puts in its place; without Commit it is removed.
class OutputFile final : public ByteSink {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  bool Open(const std::string& path, std::string* error);
  bool Write(const uint8_t* data, size_t size) override;
  uint64_t Written() const { return written_; }
  // Why a write failed; empty while none did.
  const std::string& Failure() const { return failure_; }
  // A step on the finished file, under its temporary name, before it takes
  // the output's place; false with a message stops the commit.
  using FinishStep = std::function<bool(const std::string& temporaryPath, std::string* error)>;
  // False with a message when a write, the close, `finish` or the renaming
  // failed; the temporary file is then removed.
  bool Commit(std::string* error, const FinishStep& finish = nullptr);

 private:
  void Close();

  std::string path_, temporary_;
  intptr_t handle_ = -1;
  uint64_t written_ = 0;
  std::string failure_;  // of the first write that failed
};
bool RemoveFile(const std::string& path);
// Creates a folder and its missing parents.
bool MakeFolders(const std::string& path, std::string* error);
bool IsFolder(const std::string& path);
// The absolute form of a path whose last component need not exist yet;
// empty when its folder does not exist.
std::string AbsolutePath(const std::string& path);

// Runs `command` through the system's shell (/bin/sh -c on Linux, cmd /c
// on Windows), with no input, and collects what it prints on both streams.
// False with a message when it could not be started; else `exitCode` is its
// exit code (128 + the signal's number for one that a signal ended).
bool RunShellCommand(const std::string& command, std::string* output, int* exitCode,
                     std::string* error);
// `path` as one word for that shell: in single quotes on Linux (a quote
// inside as '\''), in double quotes with backslashes on Windows.
std::string QuoteForShell(const std::string& path);

// A fresh folder below $TMPDIR (or /tmp), removed with its contents at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  bool Ok() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace quorvel::pack
