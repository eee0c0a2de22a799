// Payload: UnpackBlockStreamed, the decoder of a block too large to hold:
// its code stream read a piece at a time, its output through a ring of
// chunks handed over to be written (block_decode_loop.h). Built for size:
// the loop calls in here once per chunk and for copies from the lap before.
#include "payload/block_decode_loop.h"

namespace quorvel {
namespace block_decoding {

bool PackedInput::Next(const uint8_t** in, const uint8_t** end) {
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

StreamedOutput::StreamedOutput(BlockStreams& files, uint8_t* window, size_t capacity,
                               uint32_t unpackedSize)
    : start(window), writeEnd(window + capacity), files_(files), unpacked_(unpackedSize) {
  const size_t ring = capacity - kTail;
  chunk_ = ring / kChunks < kLeastChunk ? kLeastChunk : ring / kChunks / 4 * 4;
  ring_ = ring / chunk_ * chunk_;
  kept_ = ring_ - chunk_ - kTail;
  end = start + (unpacked_ < chunk_ ? unpacked_ : chunk_);
}

bool StreamedOutput::Room(uint8_t*& out, size_t count) {
  return uint64_t(Written(out)) + count <= unpacked_ && MakeRoom(out, count);
}

bool StreamedOutput::Copy(uint8_t*& out, uint32_t distance, uint32_t length) {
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

bool StreamedOutput::Finish(uint64_t written, uint32_t* checksum) {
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

uint8_t StreamedOutput::ByteAt(uint64_t offset) const {
  return offset >= lapStart_ ? start[offset - lapStart_] : start[ring_ - (lapStart_ - offset)];
}

bool StreamedOutput::HandOverFullChunks(const uint8_t* out) {
  const size_t position = size_t(out - start);
  const uint64_t full = lapStart_ + (position < ring_ ? position : ring_) / chunk_ * chunk_;
  for (; handed_ < full; handed_ += chunk_) {
    const uint8_t* chunk = start + size_t(handed_ - lapStart_);
    acc_ = ChecksumWords(acc_, chunk, chunk_ / 4);
    if (!files_.WriteUnpacked(chunk, chunk_)) return Fail();
  }
  return true;
}

bool StreamedOutput::MakeRoom(uint8_t*& out, size_t count) {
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

bool StreamedOutput::Fail() {
  failed_ = true;
  return false;
}

}  // namespace block_decoding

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
  block_decoding::PackedInput packed(streams, input, inputCapacity, blockLength - sizeof header);
  block_decoding::BitReader bits(input, input, &packed);
  block_decoding::StreamedOutput output(streams, window, windowCapacity, unpackedSize);
  const int64_t written =
      block_decoding::DecodeStream(bits, output.start, output.end, output.writeEnd, &output);
  const bool finished = written >= 0 && output.Finish(uint64_t(written), &result.checksum);
  result.transferFailed = packed.Failed() || output.Failed();
  if (!finished || result.transferFailed) return result;
  const uint32_t stored = format::ReadLe32(header + format::kBlockChecksumOffset);
  result.storedChecksum = stored;
  if (stored != 0 && (uint64_t(written) != unpackedSize || result.checksum != stored))
    return result;
  constexpr size_t kMostBitsLeft = 2 * 32;  // the rest of the end code's word and one padding word
  result.exactEnd = (blockLength - format::kBlockHeaderSize) % format::kBlockWordSize == 0 &&
                    bits.OnlyZeroBitsLeft(kMostBitsLeft);
  result.written = uint32_t(written);
  return result;
}

}  // namespace quorvel
