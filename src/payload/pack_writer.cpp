// Payload (builder side): WritePack lays out a pack as PackReader expects
// it: entry data back to back, the directory, the 16-byte trailer. Every
// field is written explicitly little-endian through the format header.
#include "payload/pack_writer.h"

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
std::vector<uint8_t> StoredForm(const std::vector<uint8_t>& data, const PackWriteOptions& options) {
  BlockEncodeOptions blockOptions = options.block;
  if (options.storage == PackStorage::AlwaysBlock) {
    blockOptions.checksum = true;
    blockOptions.neverRawSized = true;
  }
  std::vector<uint8_t> block = EncodeBlock(data.data(), data.size(), blockOptions);
  if (options.storage == PackStorage::SmallerOfBoth && block.size() >= data.size()) return data;
  return block;
}

}  // namespace

std::vector<uint8_t> WritePack(const std::vector<PackWriterEntry>& entries,
                               const PackWriteOptions& options) {
  std::vector<uint8_t> pack;
  std::vector<uint8_t> directory;
  AppendLe32(&directory, static_cast<uint32_t>(entries.size()));
  for (const PackWriterEntry& entry : entries) {
    const uint32_t dataOffset = options.dataOffset + static_cast<uint32_t>(pack.size());
    const uint32_t unpackedSize = entry.folder ? 0 : static_cast<uint32_t>(entry.data.size());
    uint32_t packedSize = 0;
    if (unpackedSize > 0) {
      std::vector<uint8_t> stored = StoredForm(entry.data, options);
      packedSize = static_cast<uint32_t>(stored.size());
      pack.insert(pack.end(), stored.begin(), stored.end());
    }
    directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    directory.push_back(0);
    AppendLe32(&directory, entry.folder ? format::kEntryFolder : format::kEntryFile);
    AppendLe32(&directory, unpackedSize);
    AppendLe32(&directory, packedSize);
    AppendLe32(&directory, dataOffset);
    AppendLe64(&directory, entry.creationTime);
    AppendLe64(&directory, entry.lastWriteTime);
  }
  const std::vector<uint8_t> storedDirectory = StoredForm(directory, options);
  pack.insert(pack.end(), storedDirectory.begin(), storedDirectory.end());
  AppendLe32(&pack, static_cast<uint32_t>(directory.size()));
  AppendLe32(&pack, static_cast<uint32_t>(storedDirectory.size()));
  AppendLe32(&pack, options.dataOffset);
  AppendLe32(&pack, format::kPackMagic);
  return pack;
}

}  // namespace quorvel
