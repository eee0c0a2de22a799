// Payload (builder side): writing a pack in the format that PackReader
// reads: entry data back to back from the data offset, the directory, the
// trailer.
#pragma once
#include <cstdint>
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
};

enum class PackStorage {
  AlwaysBlock,    // every entry and the directory as a block (integrity)
  SmallerOfBoth,  // a block only when it is smaller than the raw bytes
};

struct PackWriteOptions {
  uint32_t dataOffset = 0;  // length of whatever precedes the pack in its file
  PackStorage storage = PackStorage::AlwaysBlock;
  BlockEncodeOptions block;
};

// The pack's bytes (to be written at `dataOffset` of its file).
std::vector<uint8_t> WritePack(const std::vector<PackWriterEntry>& entries,
                               const PackWriteOptions& options);

}  // namespace quorvel
