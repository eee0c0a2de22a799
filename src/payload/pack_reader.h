// Payload: reading a pack (the outer pack behind the installer, or
// setup.pck): the trailer, the directory, and the extraction of every entry
// into a target folder. Files go through the platform layer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "payload/file_replacement.h"
#include "payload/pack_streamed_entry.h"
#include "platform/files.h"

namespace quorvel {

struct PackEntry {
  std::string name;  // backslash-separated, relative to the target folder
  uint32_t type = 0;
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;
  uint32_t dataOffset = 0;
  uint64_t creationTime = 0;   // FILETIME
  uint64_t lastWriteTime = 0;  // FILETIME
};

using PackProgressCallback = void (*)();

// What an extraction could not do, by entry name, in directory order.
struct ExtractReport {
  std::vector<std::string> damaged;    // block failed to decode or decoded short: not written
  std::vector<std::string> unsafe;     // a name Windows cannot hold as written: not extracted
  std::vector<std::string> unwritten;  // the file or its folder could not be written: the old one stays
  bool packUnreadable = false;         // the pack file could not be opened or read
  bool Clean() const {
    return damaged.empty() && unsafe.empty() && unwritten.empty() && !packUnreadable;
  }
};

class PackReader {
 public:
  // 1 when the trailer and directory were read and are consistent with the
  // file, 0 otherwise (the entry list is then empty).
  int Open(const std::string& packPath, PackProgressCallback callback);
  // From the next Open on: every entry with data and the directory must be
  // a block that ends exactly as the builder writes it and whose checksum
  // holds, so that every byte of the pack but the trailer is verified; raw
  // data counts as damaged. For the installer's own outer pack.
  void RequireVerifiedBlocks() { verifiedBlocks_ = true; }
  // Which entries are decoded straight into their files, and through how
  // much memory (smaller limits in tests).
  // Entries held in memory are read ahead, decoded and written while
  // earlier ones are put in place, as far as a few entries and largestHeld
  // bytes per working thread (or one entry) allow.
  void SetStreamLimits(const StreamLimits& limits) { limits_ = limits; }
  // How many threads decode and write entries; 0 (the default): one per
  // processor, up to four.
  void SetWorkingThreads(unsigned threads) { threads_ = threads; }
  uint64_t TotalSize() const { return total_; }
  // Each file goes to disk through `writer`, which never leaves a
  // partial file; the installation passes one that also queues held files.
  ExtractReport ExtractAll(const std::string& targetFolder, const std::string& noCopyList,
                           const FileWriter& writer = kReplaceNow);
  // Decodes every entry without writing anything: the names of the damaged ones.
  std::vector<std::string> VerifyAll();

  const std::vector<PackEntry>& Entries() const { return entries_; }
  // For tools that write the entries under other names than the pack's: the
  // builder on Linux, where file names are UTF-8, not the code page's bytes.
  void RenameEntry(size_t index, const std::string& name) { entries_[index].name = name; }
  // The entry being extracted (valid inside the progress callback).
  const PackEntry* CurrentEntry() const { return current_; }
  uint32_t DataOffset() const { return dataOffset_; }

 private:
  void ForgetDirectory();
  bool ReadDirectory(platform::FileHandle file);

  std::string path_;
  PackProgressCallback callback_ = nullptr;
  std::vector<PackEntry> entries_;
  uint64_t total_ = 0;
  uint32_t dataOffset_ = 0;
  uint64_t packEnd_ = 0;  // end of the trailer (before any signature)
  bool directoryRead_ = false;
  bool verifiedBlocks_ = false;
  StreamLimits limits_;
  unsigned threads_ = 0;
  const PackEntry* current_ = nullptr;
};

// The process-wide reader the installer uses.
int PackOpen(const std::string& packPath, PackProgressCallback callback);
uint64_t PackTotalSize();
ExtractReport PackExtractAll(const std::string& targetFolder, const std::string& noCopyList,
                             const FileWriter& writer = kReplaceNow);
const PackEntry* PackCurrentEntry();

}  // namespace quorvel
