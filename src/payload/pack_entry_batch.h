// Payload: the pack reader's entries read a stretch at a time, then decoded
// and written as temporary files beside their targets on several threads at
// once, while the reader puts the stretch before in place. The reader still
// replaces the targets, reports and calls back one entry after another in
// directory order; only the decoding and the writing of the bytes overlap.
#pragma once
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "payload/pack_streamed_entry.h"
#include "platform/threads.h"

namespace quorvel {

struct PackEntry;
using EntryBuffer = std::unique_ptr<uint8_t[]>;

// Null when the memory is not there: a 32-bit installer may meet entries
// larger than it can hold.
EntryBuffer AllocateEntryBuffer(uint64_t size);

// Decodes a block of `packedSize` bytes that must unpack to exactly
// `unpackedSize` into a new `*data`. With `verified`, the block must also
// end exactly as the builder ends its blocks, and a stored checksum of 0 is
// taken as the data's true checksum (which the builder stores, 0 included)
// rather than as "no checksum", so that no bit of the block escapes the check.
EntryDataResult DecodeEntryBlock(const uint8_t* packed, uint32_t packedSize,
                                 uint32_t unpackedSize, bool verified, EntryBuffer* data);

// One entry of a stretch: its packed bytes as read, then its unpacked bytes,
// then the temporary file that holds them.
struct BatchEntry {
  // What becomes of the entry, decided as it is read, in the reader's order
  // of checks: a name that leaves the target folder, a folder made (or
  // not), a protected file that stays, a file written on the reader's own
  // thread because it is too large to hold, or one worked on here.
  enum class Plan : uint8_t { Unsafe, FolderMade, FolderFailed, Skipped, Streamed, Held };
  Plan plan = Plan::Skipped;
  const PackEntry* entry = nullptr;
  uint64_t position = 0;  // where its data starts in the pack
  EntryBuffer packed;
  EntryBuffer data;  // the entry's bytes once Ready (raw data: moved from `packed`)
  EntryDataResult result = EntryDataResult::Ready;
  bool decode = false;  // `packed` holds a block still to be decoded
  std::string target;     // the file it becomes; Held and Ready: written beside it
  std::string temporary;  // ... as this one, once whole (else `data` stays)
};

class BatchWorkers {
 public:
  // `threads`: how many entries are worked on at once; 1 works in Start.
  BatchWorkers(unsigned threads, bool verified) : threads_(threads), verified_(verified) {}
  ~BatchWorkers() { Finish(); }
  // Decodes every entry of `batch` that needs it and writes each one with
  // a target beside it; returns before the work is done unless there is
  // one thread. `batch` stays untouched by the caller until Finish.
  void Start(std::vector<BatchEntry>* batch);
  void Finish();

 private:
  static void Work(void* self);

  unsigned threads_;
  bool verified_;
  std::vector<BatchEntry>* batch_ = nullptr;
  std::atomic<size_t> next_{0};  // the next entry of the batch to take, by any thread
  std::vector<platform::ThreadHandle> running_;
};

}  // namespace quorvel
