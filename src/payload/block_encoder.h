// Payload (builder side): encoding of bytes into one "JC" block that
// UnpackBlock decodes back to the same bytes, for every input size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {

struct BlockEncodeOptions {
  bool checksum = true;
  // When the encoded block would be exactly `size` bytes long, a reader
  // would take it for raw data: add one padding word after the end code.
  bool neverRawSized = true;
};

std::vector<uint8_t> EncodeBlock(const uint8_t* data, size_t size,
                                 const BlockEncodeOptions& options = {});

}  // namespace quorvel
