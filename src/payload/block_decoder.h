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

// The files of a block too large to hold: its bytes are read in order,
// its output is written in order and may be read back from where it went.
// Each call is true when all `size` bytes were transferred.
class BlockStreams {
 public:
  virtual bool ReadPacked(uint8_t* buffer, size_t size) = 0;
  // Hands over the next `size` bytes of output. They may be written after
  // the call returns: the decoder leaves them as they are until WaitWritten
  // has covered them. False once a write has failed.
  virtual bool WriteUnpacked(const uint8_t* data, size_t size) = 0;
  // Returns when the first `size` bytes handed over are written (at once
  // for streams that write as they are handed bytes); false when a write
  // failed.
  virtual bool WaitWritten(uint64_t size) {
    static_cast<void>(size);
    return true;
  }
  // Only bytes that WaitWritten has covered are read back.
  virtual bool ReadUnpackedBack(uint64_t offset, uint8_t* buffer, size_t size) = 0;

 protected:
  ~BlockStreams() = default;
};

// What UnpackBlockStreamed did: `written` as UnpackBlock's result (0: the
// block cannot be used); `checksum`, the data's computed checksum;
// `exactEnd` as UnpackBlock's; `transferFailed` when a read or write failed.
struct StreamedBlock {
  uint32_t written = 0;
  uint32_t checksum = 0;
  uint32_t storedChecksum = 0;  // the header's
  bool exactEnd = false;
  bool transferFailed = false;
};
// UnpackBlock for a block of `blockLength` bytes read from `streams`, its
// output written there: at most `inputCapacity` bytes of the block and a
// window of `windowCapacity` bytes of output are held at a time. The window
// keeps the latest output, but for a chunk of 1/32 of it (at least 512
// bytes) and a raw run's room, while those are written; matches from
// further back are read back.
StreamedBlock UnpackBlockStreamed(BlockStreams& streams, uint64_t blockLength, uint8_t* input,
                                  size_t inputCapacity, uint8_t* window, size_t windowCapacity);
// The least window UnpackBlockStreamed works with.
constexpr size_t kStreamedWindowMinimum = 4096;

// The block's checksum over `size` bytes (0 for fewer than 4 bytes).
uint32_t BlockChecksum(const uint8_t* data, size_t size);
// The same in pieces, for an input read a stretch at a time: the whole
// words one stretch after another from acc = 0, then the end with the
// whole input.
uint32_t BlockChecksumWords(uint32_t acc, const uint8_t* data, size_t words);
uint32_t BlockChecksumEnd(uint32_t acc, const uint8_t* data, size_t size);

// Unpacked size from a block header; false when `blockLength` is too short
// for a header or the magic is wrong.
bool BlockUnpackedSize(const uint8_t* block, size_t blockLength, uint32_t* size);

}  // namespace quorvel
