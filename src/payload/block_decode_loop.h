// Payload: what the two decoders of "JC" blocks share, internal to them:
// the bit reader, the decoding loop, and the output of a block too large to
// hold, whose room and far copies the loop leaves to it. The loop and
// UnpackBlock (block_decoder.cpp) are built for speed; the streamed output
// and UnpackBlockStreamed (block_streamed_decoder.cpp), which the loop
// calls only at a chunk's end or for a copy from the lap before, for size.
// One loop for both took 4.8 KB off the installer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "payload/block_decoder.h"
#include "payload/pack_format.h"

namespace quorvel::block_decoding {

// Both targets are little-endian x86; the raw-run path stores and loads
// whole words with byte swaps instead of byte by byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian host");

inline void StoreBigEndian32(uint8_t* out, uint32_t value) {
  value = __builtin_bswap32(value);
  std::memcpy(out, &value, 4);
}

inline uint32_t LoadLittleEndian32(const uint8_t* in) {
  uint32_t value;
  std::memcpy(&value, in, 4);
  return value;
}

// The gamma numbers of up to four bit pairs (eight bits), by those eight
// bits: the number in the low five bits, the pairs taken less one in the
// top three; 0 when all four pairs continue. Lengths and the high parts of
// distances are mostly this short.
struct GammaTable {
  uint8_t entry[256];
  constexpr GammaTable() : entry() {
    for (uint32_t bits = 0; bits < 256; ++bits) {
      uint32_t value = 1;
      for (uint32_t pair = 0; pair < 4; ++pair) {
        uint32_t two = (bits >> (6 - 2 * pair)) & 3;
        value = 2 * value + (two >> 1);
        if ((two & 1) == 0) {
          entry[bits] = uint8_t(value | pair << 5);
          break;
        }
      }
    }
  }
};
inline constexpr GammaTable kGammaTable;

// A block's code stream read from its file piece by piece into one buffer.
// Every piece but the last is a whole number of words, so a word never
// straddles two pieces.
class PackedInput {
 public:
  PackedInput(BlockStreams& files, uint8_t* buffer, size_t capacity, uint64_t left)
      : files_(files), buffer_(buffer), capacity_(capacity / 4 * 4), left_(left) {}

  // The next piece, once the one before is used up; false at the block's
  // end or when the read fails (the bits then run out as at a block's end).
  [[gnu::noinline]] bool Next(const uint8_t** in, const uint8_t** end);
  bool Failed() const { return failed_; }
  uint64_t Left() const { return left_; }

 private:
  BlockStreams& files_;
  uint8_t* const buffer_;
  const size_t capacity_;
  uint64_t left_;
  bool failed_ = false;
};

// Bits MSB first in a 64-bit register, refilled a 32-bit word at a time.
// Past the block's last whole word the register fills with zero bits;
// taking any of them is an overrun. Zero bits lead to the end code, so a
// decoder loop always stops.
class BitReader {
 public:
  BitReader(const uint8_t* in, const uint8_t* end, PackedInput* more = nullptr)
      : in_(in), end_(end), more_(more) {}

  // 1 to 32 bits, the first one taken the most significant.
  uint32_t Take(uint32_t count) {
    if (available_ < count) Refill();
    uint32_t value = uint32_t(bits_ >> (64 - count));
    bits_ <<= count;
    available_ -= count;
    return value;
  }

  // Gamma number; 0 (malformed) when it would not fit in 32 bits. Up to
  // four pairs come from the table. Up to sixteen are read at once from 32
  // bits: the first continuation bit that is 0 ends the number, and the
  // bits before each continuation bit are gathered into the number's low
  // bits. Longer ones go pair by pair.
  uint32_t Gamma() {
    if (available_ < 8) Refill();
    const uint32_t entry = kGammaTable.entry[Peek(8)];
    if (entry != 0) {
      Skip(2 * ((entry >> 5) + 1));
      return entry & 0x1F;
    }
    if (available_ < 32) Refill();
    const uint32_t window = Peek(32);
    const uint32_t stops = ~window & 0x55555555u;  // continuation bits that are 0
    if (stops != 0) {
      const uint32_t pairs = (uint32_t(__builtin_clz(stops)) + 1) / 2;
      uint32_t x = (window >> 1) & 0x55555555u;  // the number's bits, in every other place
      x = (x | x >> 1) & 0x33333333u;
      x = (x | x >> 2) & 0x0F0F0F0Fu;
      x = (x | x >> 4) & 0x00FF00FFu;
      x = (x | x >> 8) & 0x0000FFFFu;
      Skip(2 * pairs);
      return (1u << pairs) | (x >> (16 - pairs));
    }
    uint32_t value = 1;
    for (;;) {
      if (value >= 0x80000000u) return 0;
      uint32_t pair = Take(2);
      value = 2 * value + (pair >> 1);
      if ((pair & 1) == 0) return value;
    }
  }

  // At least 32 bits in the register (zero bits past the block's end), so
  // that a code's fields of up to 32 bits in all need no further checks.
  void Fill() {
    if (end_ - in_ < 4) {
      if (available_ < 32) Refill();
      return;
    }
    // Whether a word is due changes from code to code and foils branch
    // prediction, so the word is loaded either way and kept or not.
    const uint32_t due = available_ < 32;
    const uint64_t word = format::ReadLe32(in_);
    bits_ |= (word << ((32 - available_) & 63)) & (0 - uint64_t(due));
    in_ += 4 * due;
    available_ += 32 * due;
  }
  uint32_t Available() const { return available_; }
  uint32_t Peek(uint32_t count) const { return uint32_t(bits_ >> (64 - count)); }
  void Skip(uint32_t count) {
    bits_ <<= count;
    available_ -= count;
  }

  // One raw run: 256 bytes, 32 bits at a time in output order.
  void TakeRawRun(uint8_t* out) {
    Fill();
    if (size_t(end_ - in_) < format::kRawRunBytes) {
      for (uint32_t i = 0; i < format::kRawRunBytes; i += 4) StoreBigEndian32(out + i, Take(32));
      return;
    }
    // Taking 32 bits and loading one word keeps the register's fill, so the
    // new word always goes to the same place: no refill test per word.
    // (Raw runs with checksum 473 -> 1122 MB/s against Take(32) per word,
    // bench_block.)
    const uint32_t shift = 64 - available_;
    for (uint32_t i = 0; i < format::kRawRunBytes; i += 4, in_ += 4) {
      StoreBigEndian32(out + i, uint32_t(bits_ >> 32));
      bits_ = (bits_ << 32) | (uint64_t(LoadLittleEndian32(in_)) << shift);
    }
  }

  bool Overrun() const { return available_ < padding_; }

  // Nothing but zero bits left, and fewer than `limit` of them before the
  // block's end (the taken bits never reach into the zero padding here).
  // Of a block read piece by piece, the rest is read when it can count.
  bool OnlyZeroBitsLeft(size_t limit) {
    if (bits_ != 0) return false;
    size_t bits = size_t(available_ - padding_);
    do {
      for (const uint8_t* p = in_; p != end_; ++p) {
        if (*p != 0) return false;
      }
      bits += 8 * size_t(end_ - in_);
      in_ = end_;
    } while (bits < limit && more_ != nullptr && more_->Left() < limit && more_->Next(&in_, &end_));
    return bits < limit && (more_ == nullptr || more_->Left() == 0);
  }

 private:
  void Refill() {
    if (end_ - in_ >= 4 || (more_ != nullptr && more_->Next(&in_, &end_))) {
      bits_ |= uint64_t(format::ReadLe32(in_)) << (32 - available_);
      in_ += 4;
    } else {
      padding_ += 32;  // zero bits, an overrun only once they are taken
    }
    available_ += 32;
  }

  const uint8_t* in_;
  const uint8_t* end_;
  PackedInput* const more_;  // the rest of a block read piece by piece, or none
  uint64_t bits_ = 0;
  uint32_t available_ = 0;
  uint32_t padding_ = 0;  // zero bits after the block's last word
};

// The block checksum, word by word: each word is added, then its rotation
// by one plus one is mixed in with XOR.
uint32_t ChecksumWords(uint32_t acc, const uint8_t* data, size_t words);

// The output of a block written to a file piece by piece, through a ring
// of the latest output in memory, cut into chunks. Each full chunk goes
// into the checksum and is handed over to be written while decoding goes
// on in the next ones; a chunk is used again only once the lap before is on
// disk there. Matches that reach further back than the ring keeps read
// their bytes back from the file. A raw run that does not fit before the
// ring's end is written into a tail behind it, and moved to the ring's
// start as the next lap begins.
class StreamedOutput {
 public:
  StreamedOutput(BlockStreams& files, uint8_t* window, size_t capacity, uint32_t unpackedSize);

  uint8_t* const start;
  uint8_t* end;
  uint8_t* const writeEnd;

  // Room for `count` (at most a raw run) more bytes at `out`. Room and
  // Copy stay out of the loop, built for size.
  [[gnu::noinline]] bool Room(uint8_t*& out, size_t count);

  // A copy whose source lies before this lap or which leaves the room,
  // piece by piece.
  [[gnu::noinline]] bool Copy(uint8_t*& out, uint32_t distance, uint32_t length);

  int64_t Written(const uint8_t* out) const { return int64_t(lapStart_) + (out - start); }

  // Writes what is left and gives the checksum of all the output.
  bool Finish(uint64_t written, uint32_t* checksum);

  bool Failed() const { return failed_; }

 private:
  static constexpr size_t kChunks = 32;
  static constexpr size_t kLeastChunk = 512;
  // The wide copies may store this far past a copy's end.
  static constexpr size_t kWideStoreSlack = 16;
  // Behind the ring: a raw run begun just before its end, and the slack.
  static constexpr size_t kTail = format::kRawRunBytes + kWideStoreSlack;

  uint8_t ByteAt(uint64_t offset) const;

  // Every full chunk before `out`: into the checksum, and handed over.
  bool HandOverFullChunks(const uint8_t* out);

  // Room for `count` bytes at `out`, once the lap before is written where
  // they (and the wide stores' slack) go: up to the next chunk's end, or
  // into the tail; a new lap begins at the ring's end.
  bool MakeRoom(uint8_t*& out, size_t count);

  bool Fail();

  BlockStreams& files_;
  const uint32_t unpacked_;
  size_t chunk_ = 0;
  size_t ring_ = 0;
  size_t kept_ = 0;        // the farthest back a copy finds its source in the ring
  uint64_t lapStart_ = 0;  // the output offset at `start`
  uint64_t handed_ = 0;    // the output handed over to be written
  uint32_t acc_ = 0;       // checksum of that output
  bool failed_ = false;
};

// Decodes the stream into [start, end), which a block in memory never
// leaves (wide stores may reach up to writeEnd); with `streamed`, codes that
// do not fit go to its Room and Copy. Returns the bytes written, or -1 for a
// malformed stream.
int64_t DecodeStream(BitReader& bits, uint8_t* start, uint8_t* end, uint8_t* writeEnd,
                     StreamedOutput* streamed);

}  // namespace quorvel::block_decoding
