// Payload (builder side): writing a pack in the format that PackReader
// reads: entry data back to back from the data offset, the directory, the
// trailer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "payload/block_encoder.h"

namespace quorvel {

struct PackWriterEntry {
  std::string name;  // backslash-separated; folder names end with "\"
  bool folder = false;
  std::vector<uint8_t> data;
  uint64_t creationTime = 0;   // FILETIME
  uint64_t lastWriteTime = 0;  // FILETIME
  // When set, the data comes from here instead of `data`, read on the
  // thread that encodes it (so that only the entries in flight are held);
  // false with a message stops the pack.
  std::function<bool(std::vector<uint8_t>* data, std::string* error)> load = nullptr;
  uint64_t loadSize = 0;  // what `load` will give, to start large entries first
  // Data that is compressed already: stored in raw runs without a search.
  bool precompressed = false;
};

enum class PackStorage {
  AlwaysBlock,    // every entry and the directory as a block (integrity)
  SmallerOfBoth,  // a block only when it is smaller than the raw bytes
};

struct PackWriteOptions {
  uint32_t dataOffset = 0;  // length of whatever precedes the pack in its file
  PackStorage storage = PackStorage::AlwaysBlock;
  BlockEncodeOptions block;
  unsigned threads = 1;  // entries encoded at the same time; the bytes do not depend on it
  // Called in pack order on the calling thread as each entry is stored.
  std::function<void(size_t index)> stored;
};

// The pack's bytes (to be written at `dataOffset` of its file). False when
// an entry's `load` failed; `error` then says why.
bool WritePack(const std::vector<PackWriterEntry>& entries, const PackWriteOptions& options,
               std::vector<uint8_t>* pack, std::string* error);

// The same for entries without `load`, which cannot fail.
std::vector<uint8_t> WritePack(const std::vector<PackWriterEntry>& entries,
                               const PackWriteOptions& options);

}  // namespace quorvel
