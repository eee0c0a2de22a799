// Payload: the pack reader's entries, read ahead in directory order, are
// decoded and written to disk (new files under their own name, others
// beside their targets) by a few worker threads, while the reader puts the
// earlier ones in place. The
// reader still replaces the targets, reports and calls back one entry after
// another in directory order; only the decoding and writing of the bytes
// overlap.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "payload/file_replacement.h"
#include "payload/pack_streamed_entry.h"
#include "platform/threads.h"

namespace quorvel {

struct PackEntry;

// Decodes a block of `packedSize` bytes that must unpack to exactly
// `unpackedSize` into a new `*data`. With `verified`, the block must also
// end exactly as the builder ends its blocks, and a stored checksum of 0 is
// taken as the data's true checksum (which the builder stores, 0 included)
// rather than as "no checksum", so that no bit of the block escapes the check.
EntryDataResult DecodeEntryBlock(const uint8_t* packed, uint32_t packedSize,
                                 uint32_t unpackedSize, bool verified, EntryBuffer* data);

// One entry on its way: its packed bytes as read, then its unpacked bytes,
// then the file that holds them.
struct ReadEntry {
  // What becomes of the entry, decided as it is read, in the reader's order
  // of checks: a name that leaves the target folder, a folder, a protected
  // file that stays (or an entry of another type), a file written on the
  // reader's own thread because it is too large to hold, or one the workers
  // write.
  enum class Plan : uint8_t { Unsafe, Folder, Skipped, Streamed, Held };
  Plan plan = Plan::Skipped;
  const PackEntry* entry = nullptr;
  uint64_t position = 0;  // where its data starts in the pack
  uint64_t heldBytes = 0;  // of memory, until it is put in place
  EntryBuffer packed;
  EntryBuffer data;  // the entry's bytes once Ready (raw data: moved from `packed`)
  EntryDataResult result = EntryDataResult::Ready;
  bool decode = false;    // `packed` holds a block still to be decoded
  std::string target;  // where it goes; Held and Ready: written there, or beside it
  NewFileResult written = NewFileResult::Failed;  // (Failed: `data` stays)
  std::string temporary;                          // Beside: the file to put in place
  std::atomic<bool> done{false};  // the workers are through with it
};

class EntryWorkers {
 public:
  // Up to `threads` workers for up to `capacity` entries, each started only
  // when more entries are in hand than there are workers: a pack of a few
  // held entries beside one streamed file starts one or two. With one
  // thread, or when none starts, each entry is worked on as it is handed
  // over.
  EntryWorkers(unsigned threads, bool verified, size_t capacity);
  ~EntryWorkers();
  // Hands over an entry whose plan is Held (any other is done at once);
  // the caller leaves it alone until WaitUntilDone.
  void HandOver(ReadEntry* item);
  void WaitUntilDone(const ReadEntry& item);

 private:
  static void Work(void* self);
  void WorkOn(ReadEntry* item) const;

  void StartWorkerWhenNeeded(size_t inHand);

  const unsigned mostThreads_;
  bool verified_;
  bool noMoreWorkers_ = true;  // one thread, or a start failed
  std::vector<ReadEntry*> queue_;  // handed over, in order; never reallocated while workers run
  std::atomic<size_t> published_{0};
  std::atomic<size_t> taken_{0};
  std::atomic<size_t> worked_{0};  // entries the workers are through with
  platform::CounterHandle waiting_ = nullptr;   // entries handed over and not yet taken
  platform::CounterHandle finished_ = nullptr;  // entries the workers are through with
  std::vector<platform::ThreadHandle> threads_;
};

}  // namespace quorvel
