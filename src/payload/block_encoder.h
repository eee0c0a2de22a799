// Payload (builder side): encoding of bytes into one "JC" block that
// UnpackBlock decodes back to the same bytes, for every input size. The
// block is written out as it is made, and the input is read front to back
// with a bounded reach backwards, so that the encoder holds a few stretches
// of a large input, never all of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "payload/byte_sink.h"

namespace quorvel {

// Levels 1 (fastest) to 9 (smallest); 0 stores the bytes in raw runs
// without a search, for data that is compressed already.
constexpr int kMinBlockLevel = 1;
constexpr int kMaxBlockLevel = 9;
// The default is the smallest output whose build on one core stays within
// 1.2 times the common zlib installers' builder. Measured on the benchmark
// corpus beside that builder in the same runs: level 3 builds in 1.40 times
// its time on a busy machine (0.97 on a quiet one); level 4, the optimal
// parse, makes the installer 6% smaller but takes 2.04 times its time.
constexpr int kDefaultBlockLevel = 3;
constexpr int kStoredBlockLevel = 0;

struct BlockEncodeOptions {
  int level = kDefaultBlockLevel;
  bool checksum = true;
  // When the encoded block would be exactly `size` bytes long, a reader
  // would take it for raw data: add one padding word after the end code.
  bool neverRawSized = true;
};

struct BlockInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Told that the bytes in [from, to) will not be read again in the pass
  // over the input that reads them now (a pass goes front to back; there
  // are two or three), so that a mapped input can let go of them. May be
  // empty.
  std::function<void(size_t from, size_t to)> release;
};

// The block into `out` as it is made; false when `out` refused bytes.
bool EncodeBlock(const BlockInput& input, const BlockEncodeOptions& options, ByteSink* out);

std::vector<uint8_t> EncodeBlock(const uint8_t* data, size_t size,
                                 const BlockEncodeOptions& options = {});

}  // namespace quorvel
