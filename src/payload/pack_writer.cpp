// Payload (builder side): WritePack lays out a pack as PackReader expects
// it: entry data back to back, the directory, the 16-byte trailer. Every
// field is written explicitly little-endian through the format header.
// The entries are encoded by a pool of threads: a small entry whole, a
// large one a stretch per job, joined as its stretches come in order.
#include "payload/pack_writer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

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

BlockEncodeOptions BlockOptionsOf(const PackWriteOptions& options, bool precompressed) {
  BlockEncodeOptions blockOptions = options.block;
  if (precompressed) blockOptions.level = kStoredBlockLevel;
  if (options.storage == PackStorage::AlwaysBlock) {
    blockOptions.checksum = true;
    blockOptions.neverRawSized = true;
  }
  return blockOptions;
}

// A reader tells a block from raw bytes by size alone, so a stored block
// never has the raw size: when the storage allows raw bytes and the block
// is not smaller, they replace it.
void KeepSmallerOfBoth(const BlockInput& input, const PackWriteOptions& options, EntrySink* sink) {
  if (options.storage == PackStorage::SmallerOfBoth && sink->Size() >= input.size) {
    sink->Restart();
    sink->Write(input.data, input.size);
  }
}

// The stored form of some bytes, all at once.
void Store(const BlockInput& input, const PackWriteOptions& options, bool precompressed,
           EntrySink* sink) {
  if (!EncodeBlock(input, BlockOptionsOf(options, precompressed), sink)) return;
  KeepSmallerOfBoth(input, options, sink);
}

// The bytes of an entry, held for as long as this lives.
struct LoadedEntry {
  std::unique_ptr<EntryBytes> bytes;
  BlockInput input;
  bool loaded = true;
  std::string error;  // why the load failed
};

LoadedEntry Load(const PackWriterEntry& entry) {
  LoadedEntry loaded;
  if (entry.load) {
    loaded.bytes = entry.load(&loaded.error);
    loaded.loaded = loaded.bytes != nullptr;
    if (loaded.loaded) loaded.input = loaded.bytes->Input();
  } else {
    loaded.input = {entry.data.data(), entry.data.size(), nullptr};
  }
  return loaded;
}

uint64_t SizeOf(const PackWriterEntry& entry) {
  return entry.load ? entry.loadSize : entry.data.size();
}

// Entries of more than one stretch are encoded a stretch per job.
size_t StretchesOf(const PackWriterEntry& entry) {
  size_t count = entry.folder ? 0 : BlockStretchCount(size_t(SizeOf(entry)));
  return count > 1 ? count : 0;
}

// A job of the pool: an entry whole (`stretches` 0), or one stretch of it.
struct Job {
  size_t entry;
  size_t stretch;
  size_t stretches;
};

// An entry encoded a stretch per job: loaded and planned once, by the
// first of its jobs that runs; joined stretch by stretch as its jobs come
// in pack order.
struct StretchedEntry {
  std::once_flag planned;
  LoadedEntry bytes;
  BlockPlan plan;
  std::unique_ptr<EntrySink> sink;
  std::unique_ptr<BlockJoiner> joiner;
  size_t released = 0;  // of the input, told to let go
};

struct JobResult {
  std::unique_ptr<EntrySink> sink;  // a whole entry's; none for folders and empty files
  uint32_t unpackedSize = 0;
  bool loaded = true;
  std::string error;  // why the load failed
  EncodedStretch stretch;
};

JobResult StoreWhole(const PackWriterEntry& entry, std::unique_ptr<EntrySink> sink,
                     const PackWriteOptions& options) {
  JobResult stored;
  if (entry.folder) return stored;
  LoadedEntry loaded = Load(entry);
  stored.loaded = loaded.loaded;
  stored.error = loaded.error;
  if (!loaded.loaded) return stored;
  stored.unpackedSize = static_cast<uint32_t>(loaded.input.size);
  if (loaded.input.size == 0) return stored;
  Store(loaded.input, options, entry.precompressed, sink.get());
  stored.sink = std::move(sink);
  return stored;
}

// A stretch's encoder takes up to about 200 MB (its match finder's tables
// and a piece's tokens). A 32-bit builder, which also maps the whole input,
// runs two at a time, whatever the threads: more would not fit its address
// space. The others wait at the gate; whoever passes it only encodes.
class StretchGate {
 public:
  static constexpr unsigned kMost = sizeof(void*) == 4 ? 2 : UINT32_MAX;

  void Enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    free_.wait(lock, [this] { return inside_ < kMost; });
    ++inside_;
  }

  void Leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    --inside_;
    free_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable free_;
  unsigned inside_ = 0;
};

JobResult StoreStretch(const PackWriterEntry& entry, const Job& job, StretchedEntry* stretched,
                       const PackWriteOptions& options, StretchGate* gate) {
  std::call_once(stretched->planned, [&] {
    stretched->bytes = Load(entry);
    LoadedEntry& bytes = stretched->bytes;
    // Its jobs were cut by the size it was said to have.
    if (bytes.loaded && BlockStretchCount(bytes.input.size) != job.stretches) {
      bytes.loaded = false;
      bytes.error = entry.name + " changed its size while it was packed";
    }
    if (bytes.loaded) {
      stretched->plan = PlanBlock(bytes.input, BlockOptionsOf(options, entry.precompressed));
    }
  });
  JobResult stored;
  stored.loaded = stretched->bytes.loaded;
  if (stored.loaded) {
    gate->Enter();
    stored.stretch = EncodeBlockStretch(stretched->bytes.input.data, stretched->plan, job.stretch);
    gate->Leave();
  }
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
  std::vector<Job> jobs;
  std::vector<std::unique_ptr<StretchedEntry>> stretched(entries.size());
  StretchGate gate;
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t stretches = StretchesOf(entries[i]);
    if (stretches > 0) stretched[i].reset(new StretchedEntry);
    for (size_t s = 0; s < (stretches > 0 ? stretches : 1); ++s) jobs.push_back({i, s, stretches});
  }
  auto newSink = [&](size_t i) {
    return std::unique_ptr<EntrySink>(new EntrySink(i, &turn, out, options, mayGoStraight));
  };
  // In pack order: the entry's record in the directory.
  auto record = [&](size_t i, uint32_t unpackedSize, EntrySink* sink) {
    const PackWriterEntry& entry = entries[i];
    if (sink && !sink->Finish()) return *error = sink->Error(), false;
    const uint32_t packedSize = sink ? static_cast<uint32_t>(sink->Size()) : 0;
    const uint32_t dataOffset = options.dataOffset + static_cast<uint32_t>(written);
    written += packedSize;
    directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    directory.push_back(0);
    AppendLe32(&directory, entry.folder ? format::kEntryFolder : format::kEntryFile);
    AppendLe32(&directory, unpackedSize);
    AppendLe32(&directory, packedSize);
    AppendLe32(&directory, dataOffset);
    AppendLe64(&directory, entry.creationTime);
    AppendLe64(&directory, entry.lastWriteTime);
    if (options.stored) options.stored(i);
    turn.store(i + 1, std::memory_order_release);
    return true;
  };
  // A stretch in its turn: every entry before its entry is written, so
  // the joiner writes straight into the entry's sink.
  auto joinStretch = [&](const Job& job, JobResult& result) {
    StretchedEntry& entry = *stretched[job.entry];
    if (!entry.bytes.loaded) return *error = entry.bytes.error, false;
    if (job.stretch == 0) {
      entry.sink = newSink(job.entry);
      entry.joiner.reset(new BlockJoiner(entry.plan, entry.sink.get()));
    }
    const BlockInput& input = entry.bytes.input;
    bool ok = entry.joiner->Add(result.stretch);
    result.stretch = EncodedStretch();
    const size_t reach = BlockStretchReach(input.size, job.stretch + 1);
    if (input.release && reach > entry.released) input.release(entry.released, reach);
    entry.released = reach;
    if (ok && job.stretch + 1 < job.stretches) {
      if (options.storedPart) options.storedPart(job.entry, uint64_t(job.stretch + 1) * kBlockStretchBytes);
      return true;
    }
    if (ok && entry.joiner->End()) KeepSmallerOfBoth(input, options, entry.sink.get());
    ok = record(job.entry, static_cast<uint32_t>(input.size), entry.sink.get());
    stretched[job.entry].reset();
    return ok;
  };
  // Two jobs per thread in flight keep every thread busy while the
  // oldest one is written.
  const size_t window = 2 * size_t(options.threads);
  bool ok = RunOrderedJobs<JobResult>(
      jobs.size(), options.threads, window,
      [&](size_t j) {
        const Job& job = jobs[j];
        if (job.stretches == 0) return SizeOf(entries[job.entry]);
        const uint64_t left = SizeOf(entries[job.entry]) - uint64_t(job.stretch) * kBlockStretchBytes;
        return left < kBlockStretchBytes ? left : uint64_t(kBlockStretchBytes);
      },
      [&](size_t j) {
        const Job& job = jobs[j];
        if (job.stretches > 0) {
          return StoreStretch(entries[job.entry], job, stretched[job.entry].get(), options, &gate);
        }
        return StoreWhole(entries[job.entry], newSink(job.entry), options);
      },
      [&](size_t j, JobResult& result) {
        const Job& job = jobs[j];
        if (job.stretches > 0) return joinStretch(job, result);
        if (!result.loaded) return *error = result.error, false;
        return record(job.entry, result.unpackedSize, result.sink.get());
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
