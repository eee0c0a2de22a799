// Payload (builder side): the bit writer of the block encoder. Bits go into
// 32-bit words most significant bit first; the words are stored
// little-endian, as the decoder's bit register takes them. A stretch's bits
// made by one writer are joined onto another's, at any bit.
#pragma once
#include <cstdint>
#include <vector>

#include "payload/pack_format.h"

namespace quorvel {

class BlockBitWriter {
 public:
  explicit BlockBitWriter(std::vector<uint8_t>* out) : out_(out) {}

  void PutBit(uint32_t bit) { PutBits(bit, 1); }

  // The low `count` bits of `value` (count 0 to 32), most significant first.
  void PutBits(uint32_t value, uint32_t count) {
    while (count > 0) {
      uint32_t room = 32 - used_;
      uint32_t take = count < room ? count : room;
      uint32_t chunk = uint32_t((uint64_t(value) >> (count - take)) & ((uint64_t(1) << take) - 1));
      word_ = take == 32 ? chunk : (word_ << take) | chunk;
      used_ += take;
      count -= take;
      if (used_ == 32) FlushWord();
    }
  }

  // Gamma code of value >= 2: the bits below the leading one, each followed
  // by a continuation bit that is 0 after the last.
  void PutGamma(uint32_t value) {
    int top = 31 - __builtin_clz(value);
    for (int bit = top - 1; bit >= 0; --bit) {
      PutBit((value >> bit) & 1);
      PutBit(bit > 0 ? 1 : 0);
    }
  }

  // The bits put after the last whole word: their count, and their value
  // in the low bits.
  uint32_t PendingCount() const { return used_; }
  uint32_t Pending() const { return word_; }

  // Every bit of another writer's output: its whole words, then `count`
  // bits of `pending`.
  void PutStream(const std::vector<uint8_t>& words, uint32_t pending, uint32_t count) {
    if (used_ == 0) {
      out_->insert(out_->end(), words.begin(), words.end());
    } else {
      for (size_t at = 0; at + format::kBlockWordSize <= words.size(); at += format::kBlockWordSize) {
        PutBits(format::ReadLe32(words.data() + at), 32);
      }
    }
    PutBits(pending, count);
  }

  // Fills the last word with zero bits.
  void Finish() {
    if (used_ > 0) PutBits(0, 32 - used_);
  }

 private:
  void FlushWord() {
    size_t at = out_->size();
    out_->resize(at + 4);
    format::WriteLe32(out_->data() + at, word_);
    word_ = 0;
    used_ = 0;
  }

  std::vector<uint8_t>* out_;
  uint32_t word_ = 0;
  uint32_t used_ = 0;
};

}  // namespace quorvel
