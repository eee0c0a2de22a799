// Payload (builder side): writing a pack in the format that PackReader
// reads: entry data back to back from the data offset, the directory, the
// trailer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "payload/block_encoder.h"
#include "payload/byte_sink.h"

namespace quorvel {

// An entry's bytes as its `load` gives them, there for as long as the
// object lives: in memory, or mapped from a file.
class EntryBytes {
 public:
  virtual ~EntryBytes() = default;
  virtual BlockInput Input() = 0;
};

class HeldBytes final : public EntryBytes {
 public:
  explicit HeldBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  BlockInput Input() override { return {bytes_.data(), bytes_.size(), nullptr}; }

 private:
  std::vector<uint8_t> bytes_;
};

// Where a large stored entry waits while the entries before it are not
// written yet: written once, then copied into the pack once.
class SpillFile : public ByteSink {
 public:
  virtual ~SpillFile() = default;
  // Everything written, into `out`; false when either side failed.
  virtual bool CopyTo(ByteSink* out) = 0;
};

// Stored forms up to this size wait in memory.
constexpr size_t kHeldStoredBytes = size_t(4) << 20;

struct PackWriterEntry {
  std::string name;  // backslash-separated; folder names end with "\"
  bool folder = false;
  std::vector<uint8_t> data;
  uint64_t creationTime = 0;   // FILETIME
  uint64_t lastWriteTime = 0;  // FILETIME
  // When set, the data comes from here instead of `data`, read on the
  // thread that encodes it (so that only the entries in flight are held);
  // null with a message stops the pack.
  std::function<std::unique_ptr<EntryBytes>(std::string* error)> load = nullptr;
  uint64_t loadSize = 0;  // what `load` will give, to start large entries first
  // Data that is compressed already: stored in raw runs without a search.
  bool precompressed = false;
};

enum class PackStorage {
  AlwaysBlock,    // every entry and the directory as a block (integrity)
  SmallerOfBoth,  // a block only when it is smaller than the raw bytes
};

struct PackWriteOptions {
  uint32_t dataOffset = 0;  // length of whatever precedes the pack in its file
  PackStorage storage = PackStorage::AlwaysBlock;
  BlockEncodeOptions block;
  // Entries, and stretches of large entries, encoded at the same time;
  // the bytes do not depend on it.
  unsigned threads = 1;
  // Called in pack order on the calling thread as each entry is stored.
  std::function<void(size_t index)> stored;
  // Called on the calling thread as an entry of several stretches is
  // stored a stretch at a time, with the bytes of it stored so far; the
  // entry's `stored` follows its last stretch.
  std::function<void(size_t index, uint64_t bytes)> storedPart;
  // A fresh spill file for a stored entry that grows past kHeldStoredBytes
  // before its turn (null with a message stops the pack); called on the
  // encoding threads. Empty: such entries wait in memory.
  std::function<std::unique_ptr<SpillFile>(std::string* error)> spill;
};

// The pack into `out`, which is at `dataOffset` of its file. An entry
// whose turn it is goes straight into `out` as it is encoded; the others
// wait in memory or in spill files. An entry larger than one stretch of a
// block is encoded a stretch per job, in the same pool as the whole entries. False when an entry's `load` or a
// spill file failed (`error` says why) or `out` refused bytes.
bool WritePack(const std::vector<PackWriterEntry>& entries, const PackWriteOptions& options,
               ByteSink* out, std::string* error);

// The same into memory.
bool WritePack(const std::vector<PackWriterEntry>& entries, const PackWriteOptions& options,
               std::vector<uint8_t>* pack, std::string* error);

// The same for entries without `load`, which cannot fail.
std::vector<uint8_t> WritePack(const std::vector<PackWriterEntry>& entries,
                               const PackWriteOptions& options);

}  // namespace quorvel
