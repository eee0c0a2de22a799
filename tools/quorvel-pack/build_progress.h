// Builder: the progress line of build on a terminal: the file the pack waits
// for, bytes done of the total, and the time left, rewritten in place at
// most a few times a second. Nothing at all when the error stream is no
// terminal (CI logs) or the build is quiet.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "console.h"

namespace quorvel::pack {

class BuildProgress {
 public:
  using Clock = std::chrono::steady_clock;
  BuildProgress(Console& console, uint64_t totalBytes);
  ~BuildProgress() { Clear(); }
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;

  // A file of `bytes` is stored; `next` is the file the pack goes on with
  // (empty after the last). `now` is passed in so that tests can set it.
  void FileStored(uint64_t bytes, const std::string& next, Clock::time_point now = Clock::now());
  // `bytes` of `file`, the one the pack waits for, are stored so far.
  void PartStored(uint64_t bytes, const std::string& file, Clock::time_point now = Clock::now());
  void Clear();

  // The line for `done` of `total` bytes after `elapsed` seconds.
  static std::string Line(const std::string& file, uint64_t done, uint64_t total, double elapsed);

 private:
  void Show(const std::string& file, uint64_t done, Clock::time_point now);

  Console& console_;
  const uint64_t totalBytes_;
  uint64_t doneBytes_ = 0;
  const Clock::time_point started_;
  Clock::time_point shown_{};
  size_t width_ = 0;
};

}  // namespace quorvel::pack
