// Payload: UnpackBlock, the installer's decoder of "JC" blocks, with the
// block checksum and header access. One pass, no allocation; one table of
// 256 bytes for short gamma numbers, made by the compiler. Every write is
// checked against the unpacked size and every copy's source against what
// is already written, once per code; reads past the block's last whole
// word yield zero bits and mark the block as malformed. The plain loop that
// this must agree with is block_reference_decoder.h.
//
// The fast paths below (gamma table and gathering, refill without a branch,
// runs of literals, the length bonus as a sum, one wide store for short
// matches, 16-byte copies) took decoding from 1.15 to 1.57 times zlib's
// inflate speed on the bench corpus (bench_block, one core); each was kept
// only where it measured faster.
#include "payload/block_decoder.h"

#include <cstring>

#include "payload/pack_format.h"

namespace quorvel {
namespace {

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
constexpr GammaTable kGammaTable;

// A block's code stream read from its file piece by piece into one buffer.
// Every piece but the last is a whole number of words, so a word never
// straddles two pieces.
class PackedInput {
 public:
  PackedInput(BlockStreams& files, uint8_t* buffer, size_t capacity, uint64_t left)
      : files_(files), buffer_(buffer), capacity_(capacity / 4 * 4), left_(left) {}

  // The next piece, once the one before is used up; false at the block's
  // end or when the read fails (the bits then run out as at a block's end).
  bool Next(const uint8_t** in, const uint8_t** end) {
    if (left_ == 0 || *in != *end) return false;
    const size_t size = left_ < capacity_ ? size_t(left_) : capacity_;
    if (!files_.ReadPacked(buffer_, size)) {
      failed_ = true;
      left_ = 0;
      return false;
    }
    left_ -= size;
    *in = buffer_;
    *end = buffer_ + size;
    return true;
  }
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

// Copies `length` bytes from `distance` back, forwards, as if byte by byte:
// the source may overlap what the copy produces. The caller has checked
// both ends; `writeEnd` bounds the wide stores, which may write up to 15
// bytes past the copy.
inline uint8_t* CopyMatch(uint8_t* out, uint32_t distance, uint32_t length, uint8_t* writeEnd) {
  const uint8_t* from = out - distance;
  uint8_t* const end = out + length;
  if (size_t(writeEnd - end) < 16) {
    while (out != end) *out++ = *from++;
    return end;
  }
  if (distance >= 16) {
    // Sixteen bytes at a time; the source stays at least sixteen bytes
    // behind, so no load reads what this copy has not stored yet.
    std::memcpy(out, from, 16);
    if (length <= 16) return end;
    out += 16;
    from += 16;
    do {
      std::memcpy(out, from, 16);
      out += 16;
      from += 16;
    } while (out < end);
    return end;
  }
  if (distance == 1) {
    std::memset(out, *from, length);
    return end;
  }
  // A short period: the first bytes one by one until the pattern behind
  // the output is at least eight bytes long, then eight at a time from a
  // whole number of periods back.
  uint32_t step = distance;
  while (step < 8) step += distance;
  uint8_t* const patternEnd = out + (step < length ? step : length);
  while (out != patternEnd) *out++ = *from++;
  from = out - step;
  while (out < end) {
    std::memcpy(out, from, 8);
    out += 8;
    from += 8;
  }
  return end;
}

// The block checksum, word by word: each word is added, then its rotation
// by one plus one is mixed in with XOR.
uint32_t ChecksumWords(uint32_t acc, const uint8_t* data, size_t words) {
  for (size_t i = 0; i < words; ++i) {
    const uint32_t word = LoadLittleEndian32(data + 4 * i);
    acc += word;
    acc ^= ((word << 1) | (word >> 31)) + 1;
  }
  return acc;
}

// The output of a block that fits in the destination: nothing beyond it
// can be made room for, so every code that does not fit is malformed.
struct MemoryOutput {
  uint8_t* const start;
  uint8_t* const end;       // the unpacked size
  uint8_t* const writeEnd;  // the capacity, which bounds the wide stores
  bool Room(uint8_t*&, size_t) { return false; }
  bool Copy(uint8_t*&, uint32_t, uint32_t) { return false; }
  int64_t Written(const uint8_t* out) const { return out - start; }
};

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
  StreamedOutput(BlockStreams& files, uint8_t* window, size_t capacity, uint32_t unpackedSize)
      : start(window), writeEnd(window + capacity), files_(files), unpacked_(unpackedSize) {
    const size_t ring = capacity - kTail;
    chunk_ = ring / kChunks < kLeastChunk ? kLeastChunk : ring / kChunks / 4 * 4;
    ring_ = ring / chunk_ * chunk_;
    kept_ = ring_ - chunk_ - kTail;
    end = start + (unpacked_ < chunk_ ? unpacked_ : chunk_);
  }

  uint8_t* const start;
  uint8_t* end;
  uint8_t* const writeEnd;

  // Room for `count` (at most a raw run) more bytes at `out`.
  bool Room(uint8_t*& out, size_t count) {
    return uint64_t(Written(out)) + count <= unpacked_ && MakeRoom(out, count);
  }

  // A copy whose source lies before this lap or which leaves the room,
  // piece by piece.
  bool Copy(uint8_t*& out, uint32_t distance, uint32_t length) {
    const uint64_t total = uint64_t(Written(out));
    if (distance == 0 || distance > total || length > unpacked_ - total) return false;
    while (length > 0) {
      if (out == end && !MakeRoom(out, 1)) return false;
      const uint64_t at = uint64_t(Written(out));
      const uint64_t from = at - distance;
      size_t n = size_t(end - out) < length ? size_t(end - out) : length;
      if (distance <= kept_) {
        // From the ring, byte by byte as the copy may overlap itself; a
        // source in the lap before runs at most to that lap's end.
        const uint8_t* source = start + size_t(from - lapStart_);
        if (from < lapStart_) {
          source = start + ring_ - size_t(lapStart_ - from);
          if (lapStart_ - from < n) n = size_t(lapStart_ - from);
        }
        for (const uint8_t* last = out + n; out != last;) *out++ = *source++;
      } else {
        // What the ring no longer keeps was handed over, and is read back
        // once it is written.
        if (handed_ - from < n) n = size_t(handed_ - from);
        if (!files_.WaitWritten(from + n) || !files_.ReadUnpackedBack(from, out, n)) return Fail();
        out += n;
      }
      length -= uint32_t(n);
    }
    return true;
  }

  int64_t Written(const uint8_t* out) const { return int64_t(lapStart_) + (out - start); }

  // Writes what is left and gives the checksum of all the output.
  bool Finish(uint64_t written, uint32_t* checksum) {
    uint8_t* const out = start + size_t(written - lapStart_);
    if (!HandOverFullChunks(out)) return false;
    // The rest is whole words and a tail: the last four bytes, overlapping
    // the word before them, which may lie at the lap before's end.
    const uint8_t* const rest = start + size_t(handed_ - lapStart_);
    const size_t restSize = size_t(out - rest);
    acc_ = ChecksumWords(acc_, rest, restSize / 4);
    if (written >= 4 && written % 4 != 0) {
      uint8_t last[4];
      for (size_t i = 0; i < 4; ++i) last[i] = ByteAt(written - 4 + i);
      acc_ = ChecksumWords(acc_, last, 1);
    }
    *checksum = written < 4 ? 0 : acc_;
    if (restSize > 0 && !files_.WriteUnpacked(rest, restSize)) return Fail();
    handed_ = written;
    return files_.WaitWritten(written) || Fail();
  }

  bool Failed() const { return failed_; }

 private:
  static constexpr size_t kChunks = 32;
  static constexpr size_t kLeastChunk = 512;
  // The wide copies may store this far past a copy's end.
  static constexpr size_t kWideStoreSlack = 16;
  // Behind the ring: a raw run begun just before its end, and the slack.
  static constexpr size_t kTail = format::kRawRunBytes + kWideStoreSlack;

  uint8_t ByteAt(uint64_t offset) const {
    return offset >= lapStart_ ? start[offset - lapStart_] : start[ring_ - (lapStart_ - offset)];
  }

  // Every full chunk before `out`: into the checksum, and handed over.
  bool HandOverFullChunks(const uint8_t* out) {
    const size_t position = size_t(out - start);
    const uint64_t full = lapStart_ + (position < ring_ ? position : ring_) / chunk_ * chunk_;
    for (; handed_ < full; handed_ += chunk_) {
      const uint8_t* chunk = start + size_t(handed_ - lapStart_);
      acc_ = ChecksumWords(acc_, chunk, chunk_ / 4);
      if (!files_.WriteUnpacked(chunk, chunk_)) return Fail();
    }
    return true;
  }

  // Room for `count` bytes at `out`, once the lap before is written where
  // they (and the wide stores' slack) go: up to the next chunk's end, or
  // into the tail; a new lap begins at the ring's end.
  bool MakeRoom(uint8_t*& out, size_t count) {
    if (!HandOverFullChunks(out)) return false;
    size_t position = size_t(out - start);
    uint64_t lap = lapStart_;
    const bool newLap = position >= ring_;
    if (newLap) {
      lap += ring_;
      position -= ring_;
    }
    const size_t wanted = position + count;
    size_t room = (wanted + chunk_ - 1) / chunk_ * chunk_;
    if (room > ring_) room = wanted > ring_ ? wanted : ring_;
    if (room > unpacked_ - lap) room = size_t(unpacked_ - lap);
    const size_t reused = room + kWideStoreSlack < ring_ ? room + kWideStoreSlack : ring_;
    if (lap >= ring_ && !files_.WaitWritten(lap - ring_ + reused)) return Fail();
    if (newLap) {
      std::memcpy(start, start + ring_, position);
      out = start + position;
      lapStart_ = lap;
    }
    end = start + room;
    return true;
  }

  bool Fail() {
    failed_ = true;
    return false;
  }

  BlockStreams& files_;
  const uint32_t unpacked_;
  size_t chunk_ = 0;
  size_t ring_ = 0;
  size_t kept_ = 0;       // the farthest back a copy finds its source in the ring
  uint64_t lapStart_ = 0;  // the output offset at `start`
  uint64_t handed_ = 0;    // the output handed over to be written
  uint32_t acc_ = 0;       // checksum of that output
  bool failed_ = false;
};

// Decodes the stream into `output`'s window; codes that do not fit in it
// go to the output's Room and Copy. Returns the bytes written, or -1 for a
// malformed stream.
template <class Output>
int64_t DecodeStream(BitReader& bits, Output& output) {
  using namespace format;
  uint8_t* const outStart = output.start;
  uint8_t* const writeEnd = output.writeEnd;
  uint8_t* outEnd = output.end;  // moves only in Room and Copy
  uint8_t* out = outStart;
  uint32_t lastDistance = kInitialLastDistance;
  uint32_t indexWidth = kInitialIndexWidth;
  uint32_t literalWidth = 0;  // 0: not set yet
  // Added to a literal code with its leading 1 bit: the base, less the
  // leading bit's value (256 for width 8 vanishes mod 256).
  uint32_t literalAdd = 0;
  uint32_t distance;
  uint32_t length;
  // Room for `count` bytes at `out`; false when there is none.
  auto room = [&](size_t count) {
    if (size_t(outEnd - out) >= count) return true;
    const bool made = output.Room(out, count);
    outEnd = output.end;
    return made;
  };
  for (;;) {
    // Every code's leading bits and fixed fields fit in the 32 bits that
    // Fill guarantees; only gamma numbers and raw runs take more.
    bits.Fill();
    uint32_t lead = bits.Peek(3);
    if (lead >= 0b100) {
      // Literals come in runs: as many as the register holds without a
      // refill (three of nine bits in 32).
      if (literalWidth == 0) return -1;
      const uint32_t codeBits = 1 + literalWidth;
      do {
        if (out == outEnd && !room(1)) return -1;
        *out++ = uint8_t(bits.Peek(codeBits) + literalAdd);
        bits.Skip(codeBits);
      } while (bits.Available() >= codeBits && bits.Peek(1) != 0);
      continue;
    }
    if (lead >= 0b010) {
      bits.Skip(2);
      uint32_t g = bits.Gamma();
      if (g == 2) {
        distance = lastDistance;
        length = bits.Gamma();
        if (length == 0) return -1;
      } else {
        if (g < kFirstLongMatchGamma) return -1;
        uint64_t far = (uint64_t(g - kFirstLongMatchGamma) << indexWidth) | bits.Take(indexWidth);
        if (far > UINT32_MAX) return -1;
        distance = lastDistance = uint32_t(far);
        uint32_t coded = bits.Gamma();
        length = coded + LongMatchLengthBonus(distance);
        if (coded == 0 || length < coded) return -1;
      }
    } else if (lead == 0b000) {
      uint32_t code = bits.Peek(3 + kShortDistanceBits + kShortLengthBits);
      bits.Skip(3 + kShortDistanceBits + kShortLengthBits);
      distance = (code >> kShortLengthBits) & 0x7F;
      uint32_t n = code & 3;
      if (distance != 0) {
        lastDistance = distance;
        length = n + kShortLengthBase;
        // Two to five bytes: one eight-byte copy when the source is far
        // enough behind.
        if (distance >= 8 && distance <= size_t(out - outStart) &&
            size_t(outEnd - out) >= length && size_t(writeEnd - out) >= 8) {
          std::memcpy(out, out - distance, 8);
          out += length;
          continue;
        }
      } else if (n == 0) {
        return bits.Overrun() ? -1 : output.Written(out);
      } else {
        indexWidth = bits.Take(n + 3);
        if (indexWidth == 0 || indexWidth > kMaxIndexWidth) return -1;
        continue;
      }
    } else {
      uint32_t v = bits.Peek(3 + kNearCopyBits) & 0xF;
      bits.Skip(3 + kNearCopyBits);
      if (v >= 2) {
        // Near copy: one byte from 1 to 14 back.
        distance = v - 1;
        length = 1;
        if (distance <= size_t(out - outStart) && out != outEnd) {
          *out = out[-int32_t(distance)];
          ++out;
          continue;
        }
      } else if (v == 1) {
        if (out == outEnd && !room(1)) return -1;
        *out++ = 0;
        continue;
      } else if (bits.Take(1)) {
        do {
          if (!room(kRawRunBytes)) return -1;
          bits.TakeRawRun(out);
          out += kRawRunBytes;
        } while (bits.Take(1));
        continue;
      } else {
        literalWidth = 7 + bits.Take(1);
        literalAdd = literalWidth == 8 ? 0 : bits.Take(8) - (1u << literalWidth);
        continue;
      }
    }
    // Every copy: its source within the window, its end within the room.
    if (distance == 0 || distance > size_t(out - outStart) || length > size_t(outEnd - out)) {
      const bool copied = output.Copy(out, distance, length);
      outEnd = output.end;
      if (!copied) return -1;
      continue;
    }
    out = CopyMatch(out, distance, length, writeEnd);
  }
}

}  // namespace

uint32_t BlockChecksum(const uint8_t* data, size_t size) {
  return BlockChecksumEnd(size < 4 ? 0 : ChecksumWords(0, data, size / 4), data, size);
}

uint32_t BlockChecksumWords(uint32_t acc, const uint8_t* data, size_t words) {
  return ChecksumWords(acc, data, words);
}

uint32_t BlockChecksumEnd(uint32_t acc, const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The tail is the last four bytes, overlapping the word before them.
  return size % 4 == 0 ? acc : ChecksumWords(acc, data + size - 4, 1);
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
                     size_t destinationCapacity, bool* exactEnd) {
  uint32_t unpackedSize = 0;
  if (destination == nullptr || !BlockUnpackedSize(block, blockLength, &unpackedSize) ||
      destinationCapacity < unpackedSize) {
    return 0;
  }
  BitReader bits(block + format::kBlockHeaderSize, block + blockLength);
  MemoryOutput output{destination, destination + unpackedSize, destination + destinationCapacity};
  int64_t written = DecodeStream(bits, output);
  if (written < 0) return 0;
  uint32_t stored = format::ReadLe32(block + format::kBlockChecksumOffset);
  // A stored checksum covers the whole unpacked size; a stream that ends
  // short of it would leave bytes that nothing decoded.
  if (stored != 0 && (uint32_t(written) != unpackedSize ||
                      BlockChecksum(destination, unpackedSize) != stored)) {
    return 0;
  }
  if (exactEnd != nullptr) {
    // The rest of the end code's word and one padding word.
    constexpr size_t kMostBitsLeft = 2 * 32;
    *exactEnd = (blockLength - format::kBlockHeaderSize) % format::kBlockWordSize == 0 &&
                bits.OnlyZeroBitsLeft(kMostBitsLeft);
  }
  return uint32_t(written);
}

StreamedBlock UnpackBlockStreamed(BlockStreams& streams, uint64_t blockLength, uint8_t* input,
                                  size_t inputCapacity, uint8_t* window, size_t windowCapacity) {
  StreamedBlock result;
  uint8_t header[format::kBlockHeaderSize];
  uint32_t unpackedSize = 0;
  if (blockLength < sizeof header || inputCapacity < 4 || windowCapacity < kStreamedWindowMinimum) {
    return result;
  }
  if (!streams.ReadPacked(header, sizeof header)) {
    result.transferFailed = true;
    return result;
  }
  if (!BlockUnpackedSize(header, sizeof header, &unpackedSize)) return result;
  PackedInput packed(streams, input, inputCapacity, blockLength - sizeof header);
  BitReader bits(input, input, &packed);
  StreamedOutput output(streams, window, windowCapacity, unpackedSize);
  const int64_t written = DecodeStream(bits, output);
  const bool finished = written >= 0 && output.Finish(uint64_t(written), &result.checksum);
  result.transferFailed = packed.Failed() || output.Failed();
  if (!finished || result.transferFailed) return result;
  const uint32_t stored = format::ReadLe32(header + format::kBlockChecksumOffset);
  result.storedChecksum = stored;
  if (stored != 0 && (uint64_t(written) != unpackedSize || result.checksum != stored)) return result;
  constexpr size_t kMostBitsLeft = 2 * 32;  // the rest of the end code's word and one padding word
  result.exactEnd = (blockLength - format::kBlockHeaderSize) % format::kBlockWordSize == 0 &&
                    bits.OnlyZeroBitsLeft(kMostBitsLeft);
  result.written = uint32_t(written);
  return result;
}

}  // namespace quorvel
