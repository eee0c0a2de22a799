// Payload: a large entry's data produced into its temporary file while the
// safe write runs: raw data copied a piece at a time, a block decoded by
// UnpackBlockStreamed with the pack as its input and the temporary file as
// its output, written on a thread of its own while decoding goes on and
// read back through a second handle for far matches.
#include "payload/pack_streamed_entry.h"

#include <atomic>
#include <memory>
#include <new>

#include "payload/block_decoder.h"
#include "payload/pack_format.h"
#include "payload/pack_reader.h"
#include "platform/threads.h"

namespace quorvel {
namespace {

using Buffer = EntryBuffer;

// Reads and writes of at most 32 bits' worth at a time.
bool ReadPiece(platform::FileHandle file, uint8_t* buffer, size_t size) {
  // The size is checked before the cast, since a larger one would be cut to its low 32 bits and a
  // short read would pass as complete.
  return size <= UINT32_MAX && platform::ReadExact(file, buffer, uint32_t(size));
}

// The decoder's output, written in the order it is handed over on a
// thread of its own, so that decoding goes on meanwhile: of a 1 GiB file's
// extraction under Wine, about as much time went to its writes as to its
// decoding. With no thread, each piece is written as it comes.
class BackgroundWriter {
 public:
  explicit BackgroundWriter(platform::FileHandle file) : file_(file) {
    toWrite_ = platform::NewCounter();
    written_ = platform::NewCounter();
    if (toWrite_ != nullptr && written_ != nullptr) thread_ = platform::StartThread(Run, this);
  }
  // Whatever was handed over is written first.
  ~BackgroundWriter() {
    if (thread_ != nullptr) {
      Hand(nullptr, 0);
      platform::JoinThread(thread_);
    }
    platform::DeleteCounter(toWrite_);
    platform::DeleteCounter(written_);
  }

  bool Write(const uint8_t* data, size_t size) {
    if (thread_ == nullptr) return WritePiece(data, size);
    Hand(data, size);
    return !failed_.load();
  }
  bool WaitWritten(uint64_t size) {
    while (writtenBytes_.load() < size) platform::TakeFromCounter(written_);
    return !failed_.load();
  }

 private:
  struct Piece {
    const uint8_t* data;  // null: the end
    size_t size;
  };
  static constexpr size_t kMostPieces = 64;

  bool WritePiece(const uint8_t* data, size_t size) {
    const bool written = size <= UINT32_MAX && platform::WriteExact(file_, data, uint32_t(size));
    if (!written) failed_.store(true);
    writtenBytes_.fetch_add(size);
    return written;
  }
  void Hand(const uint8_t* data, size_t size) {
    while (handed_ - taken_.load() >= kMostPieces) platform::TakeFromCounter(written_);
    pieces_[handed_ % kMostPieces] = {data, size};
    ++handed_;
    platform::AddToCounter(toWrite_, 1);
  }
  static void Run(void* self) {
    auto& writer = *static_cast<BackgroundWriter*>(self);
    for (size_t next = 0;; ++next) {
      platform::TakeFromCounter(writer.toWrite_);
      const Piece piece = writer.pieces_[next % kMostPieces];
      if (piece.data == nullptr) return;
      // After a failure the rest is passed over, so that the decoder,
      // told by its next call, never waits for it.
      if (!writer.failed_.load()) {
        writer.WritePiece(piece.data, piece.size);
      } else {
        writer.writtenBytes_.fetch_add(piece.size);
      }
      writer.taken_.store(next + 1);
      platform::AddToCounter(writer.written_, 1);
    }
  }

  platform::FileHandle file_;
  platform::ThreadHandle thread_ = nullptr;
  platform::CounterHandle toWrite_ = nullptr;  // pieces handed over
  platform::CounterHandle written_ = nullptr;  // pieces the thread is through with
  Piece pieces_[kMostPieces] = {};
  size_t handed_ = 0;
  std::atomic<size_t> taken_{0};
  std::atomic<uint64_t> writtenBytes_{0};
  std::atomic<bool> failed_{false};
};

class EntryStreams : public BlockStreams {
 public:
  EntryStreams(platform::FileHandle pack, platform::FileHandle target, platform::FileHandle back)
      : pack_(pack), back_(back), writer_(target) {}
  bool ReadPacked(uint8_t* buffer, size_t size) override {
    packFailed_ = !ReadPiece(pack_, buffer, size);
    return !packFailed_;
  }
  bool WriteUnpacked(const uint8_t* data, size_t size) override {
    return writer_.Write(data, size);
  }
  bool WaitWritten(uint64_t size) override { return writer_.WaitWritten(size); }
  bool ReadUnpackedBack(uint64_t offset, uint8_t* buffer, size_t size) override {
    return platform::SeekFile(back_, offset) && ReadPiece(back_, buffer, size);
  }
  bool PackFailed() const { return packFailed_; }

 private:
  platform::FileHandle pack_, back_;
  BackgroundWriter writer_;
  bool packFailed_ = false;
};

// Travels through the writer as its context pointer. The result stays Ready unless a producer
// finds a cause other than the file being written, so Ready with nothing written means the write
// failed.
struct Production {
  platform::FileHandle pack;
  const PackEntry* entry;
  bool verified;
  const StreamLimits* limits;
  EntryDataResult result = EntryDataResult::Ready;
};

bool CopyRaw(Production& production, platform::FileHandle file) {
  const size_t piece = production.limits->inputBytes;
  Buffer buffer = AllocateEntryBuffer(piece);
  if (!buffer) {
    production.result = EntryDataResult::NoMemory;
    return false;
  }
  for (uint64_t left = production.entry->unpackedSize; left > 0;) {
    const size_t size = left < piece ? size_t(left) : piece;
    if (!ReadPiece(production.pack, buffer.get(), size)) {
      production.result = EntryDataResult::Unreadable;
      return false;
    }
    if (!platform::WriteExact(file, buffer.get(), uint32_t(size))) return false;
    left -= size;
  }
  return true;
}

bool DecodeInto(Production& production, platform::FileHandle file, const std::string& path) {
  const StreamLimits& limits = *production.limits;
  Buffer input = AllocateEntryBuffer(limits.inputBytes);
  Buffer window = AllocateEntryBuffer(limits.windowBytes);
  if (!input || !window) {
    production.result = EntryDataResult::NoMemory;
    return false;
  }
  platform::FileHandle back = platform::OpenFile(path, platform::FileAccess::Read);
  if (back == nullptr) return false;
  EntryStreams streams(production.pack, file, back);
  const StreamedBlock block =
      UnpackBlockStreamed(streams, production.entry->packedSize, input.get(), limits.inputBytes,
                          window.get(), limits.windowBytes);
  platform::CloseFile(back);
  if (block.transferFailed) {
    if (streams.PackFailed()) production.result = EntryDataResult::Unreadable;
    return false;
  }
  // As for a block held in memory: a stored checksum of 0 is the data's
  // true checksum when every byte must be verified.
  if (block.written != production.entry->unpackedSize ||
      (production.verified && (!block.exactEnd || block.checksum != block.storedChecksum))) {
    production.result = EntryDataResult::Damaged;
    return false;
  }
  return true;
}

bool Produce(void* context, platform::FileHandle file, const std::string& path) {
  Production& production = *static_cast<Production*>(context);
  const PackEntry& entry = *production.entry;
  // Equal sizes are the only mark of raw data, the same test the reader uses for entries held in
  // memory.
  return entry.packedSize == entry.unpackedSize ? CopyRaw(production, file)
                                                : DecodeInto(production, file, path);
}

}  // namespace

EntryBuffer AllocateEntryBuffer(uint64_t size) {
  if (size > SIZE_MAX) return nullptr;
  return EntryBuffer(new (std::nothrow) uint8_t[size ? size_t(size) : 1]);
}

EntryDataResult WriteStreamedEntry(platform::FileHandle pack, const PackEntry& entry,
                                   bool verified, const StreamLimits& limits,
                                   const std::string& path, const FileWriter& writer,
                                   const FileTimes* times, bool* written) {
  *written = false;
  if (entry.packedSize == entry.unpackedSize && verified) return EntryDataResult::Damaged;
  if (limits.windowBytes < kStreamedWindowMinimum || limits.inputBytes < 4) {
    return EntryDataResult::NoMemory;
  }
  Production production{pack, &entry, verified, &limits};
  FileContent content;
  content.size = entry.unpackedSize;
  content.produce = Produce;
  content.context = &production;
  *written = writer.Write(path, content, times);
  return *written ? EntryDataResult::Ready : production.result;
}

}  // namespace quorvel
