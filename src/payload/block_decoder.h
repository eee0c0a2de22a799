// Payload: decoding of one "JC" block into a caller's buffer, in one pass,
// with no allocation. Every read and every copy is checked against the
// block's length and the destination's capacity.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quorvel {

// Returns the number of bytes written (the header's unpacked size), or 0
// when the block cannot be used: a null pointer, wrong magic, a checksum
// mismatch, or a malformed stream (reading past the block, copying from
// before the output's start, writing past the unpacked size or the
// capacity, an index width of 0 or above 31, a literal before the literal
// width is set, no end code).
//
// Bits after the end code are ignored. When `exactEnd` is given it tells,
// for a block that decoded, whether the block ends as the builder writes
// one: whole words, nothing but zero bits after the end code, and no more
// than the rest of the end code's word and one padding word. Only then does
// every bit of the block take part in decoding.
uint32_t UnpackBlock(const uint8_t* block, size_t blockLength, uint8_t* destination,
                     size_t destinationCapacity, bool* exactEnd = nullptr);

// The block's checksum over `size` bytes (0 for fewer than 4 bytes).
uint32_t BlockChecksum(const uint8_t* data, size_t size);

// Unpacked size from a block header; false when `blockLength` is too short
// for a header or the magic is wrong.
bool BlockUnpackedSize(const uint8_t* block, size_t blockLength, uint32_t* size);

}  // namespace quorvel
