// Payload (builder side): WritePack lays out a pack as PackReader expects
// it: entry data back to back, the directory, the 16-byte trailer. Every
// field is written explicitly little-endian through the format header.
#include "payload/pack_writer.h"

#include <atomic>

#include "payload/ordered_jobs.h"
#include "payload/pack_format.h"

namespace quorvel {
namespace {

void AppendLe32(std::vector<uint8_t>* out, uint32_t value) {
  uint8_t bytes[4];
  format::WriteLe32(bytes, value);
  out->insert(out->end(), bytes, bytes + sizeof bytes);
}

void AppendLe64(std::vector<uint8_t>* out, uint64_t value) {
  uint8_t bytes[8];
  format::WriteLe64(bytes, value);
  out->insert(out->end(), bytes, bytes + sizeof bytes);
}

// Where an entry's stored form goes as it is made: straight into the pack
// once it is the entry's turn (every entry before it is written), until
// then into memory and, past kHeldStoredBytes, into a spill file. The pack
// has one writer at a time: the entry whose turn it is, or the calling
// thread that drains an entry in its turn.
class EntrySink final : public ByteSink {
 public:
  // `turn`: the index of the entry whose turn it is; `mayGoStraight`:
  // false when the bytes may yet be replaced (see Restart).
  EntrySink(size_t index, const std::atomic<size_t>* turn, ByteSink* pack,
            const PackWriteOptions& options, bool mayGoStraight)
      : index_(index), turn_(turn), pack_(pack), options_(options),
        mayGoStraight_(mayGoStraight) {}

  bool Write(const uint8_t* data, size_t size) override {
    if (failed_) return false;
    size_ += size;
    if (!straight_ && mayGoStraight_ && turn_->load(std::memory_order_acquire) == index_) {
      straight_ = true;
      if (!Drain()) return false;
    }
    if (straight_) return Check(pack_->Write(data, size), "the pack could not be written");
    if (!spill_ && options_.spill && held_.size() + size > kHeldStoredBytes) {
      spill_ = options_.spill(&error_);
      if (!spill_) return failed_ = true, false;
      if (!Check(spill_->Write(held_.data(), held_.size()), kSpillFailed)) return false;
      std::vector<uint8_t>().swap(held_);
    }
    if (spill_) return Check(spill_->Write(data, size), kSpillFailed);
    held_.insert(held_.end(), data, data + size);
    return true;
  }

  // Forgets what was written, to write other bytes instead.
  void Restart() {
    std::vector<uint8_t>().swap(held_);
    spill_.reset();
    size_ = 0;
  }

  // In the entry's turn, after the last Write: the rest into the pack.
  bool Finish() { return !failed_ && (straight_ || Drain()); }

  uint64_t Size() const { return size_; }
  const std::string& Error() const { return error_; }

 private:
  static constexpr const char* kSpillFailed = "a spill file could not be written";

  bool Check(bool ok, const char* error) {
    if (!ok) {
      failed_ = true;
      if (error_.empty()) error_ = error;
    }
    return ok;
  }

  bool Drain() {
    bool ok = spill_ ? Check(spill_->CopyTo(pack_), "a spill file could not be copied into the pack")
                     : Check(pack_->Write(held_.data(), held_.size()),
                             "the pack could not be written");
    spill_.reset();
    std::vector<uint8_t>().swap(held_);
    return ok;
  }

  const size_t index_;
  const std::atomic<size_t>* const turn_;
  ByteSink* const pack_;
  const PackWriteOptions& options_;
  const bool mayGoStraight_;
  bool straight_ = false;
  bool failed_ = false;
  uint64_t size_ = 0;
  std::vector<uint8_t> held_;
  std::unique_ptr<SpillFile> spill_;
  std::string error_;
};

// The stored form of some bytes: a block, or the raw bytes when the block
// is not smaller and the storage allows it. A reader tells the two apart by
// size alone, so a stored block never has the raw size.
void Store(const BlockInput& input, const PackWriteOptions& options, bool precompressed,
           EntrySink* sink) {
  BlockEncodeOptions blockOptions = options.block;
  if (precompressed) blockOptions.level = kStoredBlockLevel;
  if (options.storage == PackStorage::AlwaysBlock) {
    blockOptions.checksum = true;
    blockOptions.neverRawSized = true;
  }
  if (!EncodeBlock(input, blockOptions, sink)) return;
  if (options.storage == PackStorage::SmallerOfBoth && sink->Size() >= input.size) {
    sink->Restart();
    sink->Write(input.data, input.size);
  }
}

struct StoredEntry {
  std::unique_ptr<EntrySink> sink;  // none for folders and empty files
  uint32_t unpackedSize = 0;
  bool loaded = true;
  std::string error;  // why the load failed
};

StoredEntry StoreEntry(const PackWriterEntry& entry, std::unique_ptr<EntrySink> sink,
                       const PackWriteOptions& options) {
  StoredEntry stored;
  if (entry.folder) return stored;
  std::unique_ptr<EntryBytes> loaded;
  if (entry.load) {
    loaded = entry.load(&stored.error);
    stored.loaded = loaded != nullptr;
    if (!loaded) return stored;
  }
  const BlockInput input =
      loaded ? loaded->Input() : BlockInput{entry.data.data(), entry.data.size(), nullptr};
  stored.unpackedSize = static_cast<uint32_t>(input.size);
  if (input.size == 0) return stored;
  Store(input, options, entry.precompressed, sink.get());
  stored.sink = std::move(sink);
  return stored;
}

}  // namespace

bool WritePack(const std::vector<PackWriterEntry>& entries, const PackWriteOptions& options,
               ByteSink* out, std::string* error) {
  std::vector<uint8_t> directory;
  AppendLe32(&directory, static_cast<uint32_t>(entries.size()));
  uint64_t written = 0;
  std::atomic<size_t> turn{0};
  const bool mayGoStraight = options.storage == PackStorage::AlwaysBlock;
  // Two entries per thread in flight keep every thread busy while the
  // oldest one is written.
  const size_t window = 2 * size_t(options.threads);
  bool ok = RunOrderedJobs<StoredEntry>(
      entries.size(), options.threads, window,
      [&](size_t i) { return entries[i].load ? entries[i].loadSize : entries[i].data.size(); },
      [&](size_t i) {
        return StoreEntry(entries[i],
                          std::unique_ptr<EntrySink>(
                              new EntrySink(i, &turn, out, options, mayGoStraight)),
                          options);
      },
      [&](size_t i, StoredEntry& stored) {
        if (!stored.loaded || (stored.sink && !stored.sink->Finish())) {
          *error = stored.loaded ? stored.sink->Error() : stored.error;
          return false;
        }
        const PackWriterEntry& entry = entries[i];
        const uint32_t packedSize = stored.sink ? static_cast<uint32_t>(stored.sink->Size()) : 0;
        const uint32_t dataOffset = options.dataOffset + static_cast<uint32_t>(written);
        written += packedSize;
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
        directory.push_back(0);
        AppendLe32(&directory, entry.folder ? format::kEntryFolder : format::kEntryFile);
        AppendLe32(&directory, stored.unpackedSize);
        AppendLe32(&directory, packedSize);
        AppendLe32(&directory, dataOffset);
        AppendLe64(&directory, entry.creationTime);
        AppendLe64(&directory, entry.lastWriteTime);
        if (options.stored) options.stored(i);
        turn.store(i + 1, std::memory_order_release);
        return true;
      });
  if (!ok) return false;
  // The directory is never its entry's turn: it waits, then goes in whole.
  EntrySink storedDirectory(SIZE_MAX, &turn, out, options, false);
  Store({directory.data(), directory.size(), nullptr}, options, false, &storedDirectory);
  std::vector<uint8_t> trailer;
  AppendLe32(&trailer, static_cast<uint32_t>(directory.size()));
  AppendLe32(&trailer, static_cast<uint32_t>(storedDirectory.Size()));
  AppendLe32(&trailer, options.dataOffset);
  AppendLe32(&trailer, format::kPackMagic);
  if (!storedDirectory.Finish() || !out->Write(trailer.data(), trailer.size())) {
    *error = storedDirectory.Error().empty() ? "the pack could not be written"
                                             : storedDirectory.Error();
    return false;
  }
  return true;
}

bool WritePack(const std::vector<PackWriterEntry>& entries, const PackWriteOptions& options,
               std::vector<uint8_t>* pack, std::string* error) {
  pack->clear();
  VectorSink sink(pack);
  return WritePack(entries, options, &sink, error);
}

std::vector<uint8_t> WritePack(const std::vector<PackWriterEntry>& entries,
                               const PackWriteOptions& options) {
  std::vector<uint8_t> pack;
  std::string unused;
  WritePack(entries, options, &pack, &unused);
  return pack;
}

}  // namespace quorvel
