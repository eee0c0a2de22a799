// Payload: a large entry's data produced into its temporary file while the
// safe write runs: raw data copied a piece at a time, a block decoded by
// UnpackBlockStreamed with the pack as its input and the temporary file as
// its output, read back through a second handle for far matches.
#include "payload/pack_streamed_entry.h"

#include <memory>
#include <new>

#include "payload/block_decoder.h"
#include "payload/pack_format.h"
#include "payload/pack_reader.h"

namespace quorvel {
namespace {

using Buffer = EntryBuffer;

// Reads and writes of at most 32 bits' worth at a time.
bool ReadPiece(platform::FileHandle file, uint8_t* buffer, size_t size) {
  return size <= UINT32_MAX && platform::ReadExact(file, buffer, uint32_t(size));
}

class EntryStreams : public BlockStreams {
 public:
  EntryStreams(platform::FileHandle pack, platform::FileHandle target, platform::FileHandle back)
      : pack_(pack), target_(target), back_(back) {}
  bool ReadPacked(uint8_t* buffer, size_t size) override {
    packFailed_ = !ReadPiece(pack_, buffer, size);
    return !packFailed_;
  }
  bool WriteUnpacked(const uint8_t* data, size_t size) override {
    return size <= UINT32_MAX && platform::WriteExact(target_, data, uint32_t(size));
  }
  bool ReadUnpackedBack(uint64_t offset, uint8_t* buffer, size_t size) override {
    return platform::SeekFile(back_, offset) && ReadPiece(back_, buffer, size);
  }
  bool PackFailed() const { return packFailed_; }

 private:
  platform::FileHandle pack_, target_, back_;
  bool packFailed_ = false;
};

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
