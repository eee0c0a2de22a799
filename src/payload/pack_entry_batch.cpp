// Payload: BatchWorkers hand the entries of a stretch to a few threads in
// directory order. The threads share nothing but the index of the next
// entry to take (and the temporary names, which are never given twice);
// each writes only its own entries' results and files.
#include "payload/pack_entry_batch.h"

#include <algorithm>
#include <new>

#include "payload/block_decoder.h"
#include "payload/file_replacement.h"
#include "payload/pack_format.h"
#include "payload/pack_reader.h"

namespace quorvel {

EntryBuffer AllocateEntryBuffer(uint64_t size) {
  if (size > SIZE_MAX) return nullptr;
  return EntryBuffer(new (std::nothrow) uint8_t[size ? size_t(size) : 1]);
}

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

void BatchWorkers::Start(std::vector<BatchEntry>* batch) {
  Finish();
  batch_ = batch;
  next_.store(0);
  size_t work = 0;
  for (const BatchEntry& item : *batch) work += item.plan == BatchEntry::Plan::Held;
  const size_t wanted = std::min<size_t>(threads_, work);
  if (wanted > 1) {
    for (size_t t = 0; t < wanted; ++t) {
      platform::ThreadHandle thread = platform::StartThread(Work, this);
      if (thread == nullptr) break;
      running_.push_back(thread);
    }
  }
  // Without threads, or with one, the work is done here.
  if (running_.empty()) Work(this);
}

void BatchWorkers::Finish() {
  for (platform::ThreadHandle thread : running_) platform::JoinThread(thread);
  running_.clear();
  batch_ = nullptr;
}

void BatchWorkers::Work(void* self) {
  auto* workers = static_cast<BatchWorkers*>(self);
  for (;;) {
    const size_t taken = workers->next_.fetch_add(1);
    if (taken >= workers->batch_->size()) return;
    BatchEntry& item = (*workers->batch_)[taken];
    const PackEntry& entry = *item.entry;
    if (item.decode) {
      item.result = DecodeEntryBlock(item.packed.get(), entry.packedSize, entry.unpackedSize,
                                     workers->verified_, &item.data);
      item.packed.reset();
    }
    if (item.plan == BatchEntry::Plan::Held && item.result == EntryDataResult::Ready) {
      const FileTimes times{entry.creationTime, entry.lastWriteTime};
      item.temporary =
          WriteTemporaryBeside(item.target, BytesContent(item.data.get(), entry.unpackedSize), &times);
      // The bytes stay for a second try when the file could not be written.
      if (!item.temporary.empty()) item.data.reset();
    }
  }
}

}  // namespace quorvel
