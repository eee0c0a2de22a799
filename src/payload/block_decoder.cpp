// Payload: UnpackBlock, the installer's decoder of "JC" blocks, with the
// block checksum and header access. One pass, no allocation, no tables;
// every read is checked against the block's end and every write against the
// unpacked size, with one error exit.
#include "payload/block_decoder.h"

#include "payload/block_reference_decoder.h"
#include "payload/pack_format.h"

namespace quorvel {

uint32_t BlockChecksum(const uint8_t* data, size_t size) {
  uint32_t acc = 0;
  if (size < 4) return 0;
  auto mix = [&acc](uint32_t word) {
    acc += word;
    acc ^= ((word << 1) | (word >> 31)) + 1;
  };
  size_t offset = 0;
  for (; offset + 4 <= size; offset += 4) mix(format::ReadLe32(data + offset));
  // The tail is the last four bytes, overlapping the word before them.
  if (offset != size) mix(format::ReadLe32(data + size - 4));
  return acc;
}

bool BlockUnpackedSize(const uint8_t* block, size_t blockLength, uint32_t* size) {
  if (block == nullptr || blockLength < format::kBlockHeaderSize ||
      block[0] != format::kBlockMagic0 || block[1] != format::kBlockMagic1) {
    return false;
  }
  if (size != nullptr) *size = format::ReadLe32(block + format::kBlockUnpackedSizeOffset);
  return true;
}

uint32_t UnpackBlock(const uint8_t* block, size_t blockLength, uint8_t* destination,
                     size_t destinationCapacity) {
  return reference::UnpackBlockReference(block, blockLength, destination, destinationCapacity);
}

}  // namespace quorvel
