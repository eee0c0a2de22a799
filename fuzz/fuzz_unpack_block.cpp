// libFuzzer target of UnpackBlock: arbitrary blocks of arbitrary length into
// a destination whose capacity the first input bytes choose. The fast decoder
// must agree with the plain reference loop, and neither may touch memory
// outside the block or the destination (AddressSanitizer watches).
#include <cstdint>
#include <cstring>
#include <vector>

#include "payload/block_decoder.h"
#include "payload/block_reference_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Capacity: the header's unpacked size (when it is small) or the first
  // two bytes' number, so that exact, ample and short destinations all occur.
  uint32_t choice = uint32_t(data[0]) | uint32_t(data[1]) << 8;
  const uint8_t* block = data + 2;
  size_t blockLength = size - 2;
  uint32_t unpacked = 0;
  size_t capacity = choice & 0x3FFF;
  if (quorvel::BlockUnpackedSize(block, blockLength, &unpacked) && unpacked <= (1u << 20)) {
    if ((choice & 0xC000) == 0x4000) capacity = unpacked;
    if ((choice & 0xC000) == 0x8000) capacity = unpacked + 8;
  }
  // Copies of the block on the heap so that reads past its end are caught.
  std::vector<uint8_t> blockCopy(block, block + blockLength);
  std::vector<uint8_t> fast(capacity);
  std::vector<uint8_t> plain(capacity);
  uint32_t fastResult = quorvel::UnpackBlock(blockCopy.data(), blockCopy.size(), fast.data(), capacity);
  uint32_t plainResult = quorvel::reference::UnpackBlockReference(blockCopy.data(), blockCopy.size(),
                                                                  plain.data(), capacity);
  if (fastResult != plainResult) __builtin_trap();
  if (fastResult > capacity) __builtin_trap();
  if (fastResult > 0 && std::memcmp(fast.data(), plain.data(), fastResult) != 0) __builtin_trap();
  return 0;
}
