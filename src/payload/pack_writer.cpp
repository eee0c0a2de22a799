// Payload (builder side): WritePack lays out a pack as PackReader expects
// it: entry data back to back, the directory, the 16-byte trailer. Every
// field is written explicitly little-endian through the format header.
#include "payload/pack_writer.h"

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

// The stored form of some bytes: a block, or the raw bytes when the block
// is not smaller and the storage allows it. A reader tells the two apart by
// size alone, so a stored block never has the raw size.
std::vector<uint8_t> StoredForm(const std::vector<uint8_t>& data, const PackWriteOptions& options,
                                bool precompressed = false) {
  BlockEncodeOptions blockOptions = options.block;
  if (precompressed) blockOptions.level = kStoredBlockLevel;
  if (options.storage == PackStorage::AlwaysBlock) {
    blockOptions.checksum = true;
    blockOptions.neverRawSized = true;
  }
  std::vector<uint8_t> block = EncodeBlock(data.data(), data.size(), blockOptions);
  if (options.storage == PackStorage::SmallerOfBoth && block.size() >= data.size()) return data;
  return block;
}

struct StoredEntry {
  std::vector<uint8_t> bytes;
  uint32_t unpackedSize = 0;
  bool ok = true;
  std::string error;
};

StoredEntry StoreEntry(const PackWriterEntry& entry, const PackWriteOptions& options) {
  StoredEntry stored;
  if (entry.folder) return stored;
  std::vector<uint8_t> loaded;
  if (entry.load && !entry.load(&loaded, &stored.error)) {
    stored.ok = false;
    return stored;
  }
  const std::vector<uint8_t>& data = entry.load ? loaded : entry.data;
  stored.unpackedSize = static_cast<uint32_t>(data.size());
  if (!data.empty()) stored.bytes = StoredForm(data, options, entry.precompressed);
  return stored;
}

}  // namespace

bool WritePack(const std::vector<PackWriterEntry>& entries, const PackWriteOptions& options,
               std::vector<uint8_t>* pack, std::string* error) {
  pack->clear();
  std::vector<uint8_t> directory;
  AppendLe32(&directory, static_cast<uint32_t>(entries.size()));
  // Two entries per thread in flight keep every thread busy while the
  // oldest one is written.
  const size_t window = 2 * size_t(options.threads);
  bool ok = RunOrderedJobs<StoredEntry>(
      entries.size(), options.threads, window,
      [&](size_t i) { return entries[i].load ? entries[i].loadSize : entries[i].data.size(); },
      [&](size_t i) { return StoreEntry(entries[i], options); },
      [&](size_t i, StoredEntry& stored) {
        if (!stored.ok) {
          *error = stored.error;
          return false;
        }
        const PackWriterEntry& entry = entries[i];
        const uint32_t dataOffset = options.dataOffset + static_cast<uint32_t>(pack->size());
        pack->insert(pack->end(), stored.bytes.begin(), stored.bytes.end());
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
        directory.push_back(0);
        AppendLe32(&directory, entry.folder ? format::kEntryFolder : format::kEntryFile);
        AppendLe32(&directory, stored.unpackedSize);
        AppendLe32(&directory, static_cast<uint32_t>(stored.bytes.size()));
        AppendLe32(&directory, dataOffset);
        AppendLe64(&directory, entry.creationTime);
        AppendLe64(&directory, entry.lastWriteTime);
        if (options.stored) options.stored(i);
        return true;
      });
  if (!ok) return false;
  const std::vector<uint8_t> storedDirectory = StoredForm(directory, options);
  pack->insert(pack->end(), storedDirectory.begin(), storedDirectory.end());
  AppendLe32(pack, static_cast<uint32_t>(directory.size()));
  AppendLe32(pack, static_cast<uint32_t>(storedDirectory.size()));
  AppendLe32(pack, options.dataOffset);
  AppendLe32(pack, format::kPackMagic);
  return true;
}

std::vector<uint8_t> WritePack(const std::vector<PackWriterEntry>& entries,
                               const PackWriteOptions& options) {
  std::vector<uint8_t> pack;
  std::string unused;
  WritePack(entries, options, &pack, &unused);
  return pack;
}

}  // namespace quorvel
