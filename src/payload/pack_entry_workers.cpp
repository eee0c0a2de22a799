// Payload: EntryWorkers take the handed-over entries in directory order,
// as each worker becomes free. The threads share nothing but the queue's
// counts (and the temporary names, which are never given twice); each
// writes only its own entries' results and files.
#include "payload/pack_entry_workers.h"

#include "payload/block_decoder.h"
#include "payload/file_replacement.h"
#include "payload/pack_format.h"
#include "payload/pack_reader.h"

namespace quorvel {

EntryDataResult DecodeEntryBlock(const uint8_t* packed, uint32_t packedSize,
                                 uint32_t unpackedSize, bool verified, EntryBuffer* data) {
  uint32_t blockSize = 0;
  if (!BlockUnpackedSize(packed, packedSize, &blockSize) || blockSize != unpackedSize) {
    return EntryDataResult::Damaged;
  }
  const uint64_t capacity = uint64_t(unpackedSize) + format::kDecodeSlack;
  *data = AllocateEntryBuffer(capacity);
  if (!*data) return EntryDataResult::NoMemory;
  bool exactEnd = false;
  const bool unchecked = format::ReadLe32(packed + format::kBlockChecksumOffset) == 0;
  if (UnpackBlock(packed, packedSize, data->get(), size_t(capacity), &exactEnd) != unpackedSize ||
      (verified && (!exactEnd || (unchecked && BlockChecksum(data->get(), unpackedSize) != 0)))) {
    data->reset();
    return EntryDataResult::Damaged;
  }
  return EntryDataResult::Ready;
}

EntryWorkers::EntryWorkers(unsigned threads, bool verified, size_t capacity)
    : mostThreads_(threads), verified_(verified), queue_(capacity) {
  if (threads <= 1) return;
  waiting_ = platform::NewCounter();
  finished_ = platform::NewCounter();
  noMoreWorkers_ = waiting_ == nullptr || finished_ == nullptr;
}

EntryWorkers::~EntryWorkers() {
  // One more token for each worker: it finds nothing left, and returns.
  if (!threads_.empty()) platform::AddToCounter(waiting_, unsigned(threads_.size()));
  for (platform::ThreadHandle thread : threads_) platform::JoinThread(thread);
  platform::DeleteCounter(waiting_);
  platform::DeleteCounter(finished_);
}

// A worker costs its thread's memory (about 1 MB each under Wine) whether
// it works or waits, so there are never more workers than entries in hand.
void EntryWorkers::StartWorkerWhenNeeded(size_t inHand) {
  if (noMoreWorkers_ || threads_.size() >= mostThreads_ || inHand <= threads_.size()) return;
  platform::ThreadHandle thread = platform::StartThread(Work, this);
  if (thread == nullptr) {
    noMoreWorkers_ = true;
    return;
  }
  threads_.push_back(thread);
}

void EntryWorkers::HandOver(ReadEntry* item) {
  if (item->plan == ReadEntry::Plan::Held) {
    const size_t count = published_.load();
    StartWorkerWhenNeeded(count + 1 - worked_.load());
    if (!threads_.empty()) {
      queue_[count] = item;
      published_.store(count + 1);
      platform::AddToCounter(waiting_, 1);
      return;
    }
    WorkOn(item);
  }
  item->done.store(true);
}

void EntryWorkers::WaitUntilDone(const ReadEntry& item) {
  while (!item.done.load()) platform::TakeFromCounter(finished_);
}

void EntryWorkers::Work(void* self) {
  auto* workers = static_cast<EntryWorkers*>(self);
  for (;;) {
    platform::TakeFromCounter(workers->waiting_);
    const size_t taken = workers->taken_.fetch_add(1);
    if (taken >= workers->published_.load()) return;
    ReadEntry* item = workers->queue_[taken];
    workers->WorkOn(item);
    item->done.store(true);
    workers->worked_.fetch_add(1);
    platform::AddToCounter(workers->finished_, 1);
  }
}

void EntryWorkers::WorkOn(ReadEntry* item) const {
  const PackEntry& entry = *item->entry;
  if (item->decode) {
    item->result = DecodeEntryBlock(item->packed.get(), entry.packedSize, entry.unpackedSize,
                                    verified_, &item->data);
    item->packed.reset();
  }
  if (item->result != EntryDataResult::Ready) return;
  const FileTimes times{entry.creationTime, entry.lastWriteTime};
  item->written = WriteNewOrBeside(item->target, BytesContent(item->data.get(), entry.unpackedSize),
                                   &times, &item->temporary);
  // The bytes stay for a second try when the file could not be written.
  if (item->written != NewFileResult::Failed) item->data.reset();
}

}  // namespace quorvel
