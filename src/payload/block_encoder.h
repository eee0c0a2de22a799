// Payload (builder side): encoding of bytes into one "JC" block that
// UnpackBlock decodes back to the same bytes, for every input size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {

// Levels 1 (fastest) to 9 (smallest); 0 stores the bytes in raw runs
// without a search, for data that is compressed already.
constexpr int kMinBlockLevel = 1;
constexpr int kMaxBlockLevel = 9;
// The default is the smallest output whose build on one core still keeps
// pace with the common zlib installers' builders (the optimal parse from 4
// on is about a third slower).
constexpr int kDefaultBlockLevel = 3;
constexpr int kStoredBlockLevel = 0;

struct BlockEncodeOptions {
  int level = kDefaultBlockLevel;
  bool checksum = true;
  // When the encoded block would be exactly `size` bytes long, a reader
  // would take it for raw data: add one padding word after the end code.
  bool neverRawSized = true;
};

std::vector<uint8_t> EncodeBlock(const uint8_t* data, size_t size,
                                 const BlockEncodeOptions& options = {});

}  // namespace quorvel
