// Payload (builder side): hash-chain match finder of the block encoder. For a
// position it lists earlier occurrences of the bytes that start there, nearest
// first, keeping only those that are longer than every nearer one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quorvel {

// The farthest back any match of the encoder reaches: what it keeps of the
// input behind the position it is at.
constexpr size_t kBlockMatchWindow = size_t(1) << 24;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "MatchLength reads little-endian words");

struct BlockMatch {
  uint32_t length;
  uint32_t distance;
};

class BlockMatchFinder {
 public:
  // maxChain: how many earlier positions one search looks at; niceLength:
  // a match this long ends the search.
  BlockMatchFinder(const uint8_t* data, size_t size, uint32_t maxChain, uint32_t niceLength,
                   uint32_t maxLength)
      : data_(data), size_(size), maxChain_(maxChain), niceLength_(niceLength),
        maxLength_(maxLength) {
    // Three bytes have 2^24 values: a large input gets a table indexed by
    // them exactly, so that chains hold true matches only (with a shared
    // hash, incompressible data walked long chains of false candidates);
    // a small input gets a small table, cheap to set up for every file.
    hashBits_ = kMinHashBits;
    while (hashBits_ < kExactHashBits && (size_t(1) << hashBits_) < size) ++hashBits_;
    head_.assign(size_t(1) << hashBits_, kNone);
    size_t window = 1;
    while (window < size && window < kBlockMatchWindow) window <<= 1;
    windowMask_ = window - 1;
    prev_.assign(window, kNone);
  }

  // Adds `pos` to the chains; positions must be inserted in order.
  void Insert(size_t pos) {
    if (pos + 3 > size_) return;
    uint32_t h = Hash(pos);
    prev_[pos & windowMask_] = head_[h];
    head_[h] = uint32_t(pos);
  }

  // Matches at `pos` (which must not be inserted yet) into `out`, by
  // increasing length; returns how many.
  size_t Find(size_t pos, BlockMatch* out, size_t maxOut) const {
    if (pos + 3 > size_) return 0;
    size_t limit = size_ - pos < maxLength_ ? size_ - pos : maxLength_;
    const uint8_t* here = data_ + pos;
    size_t count = 0;
    uint32_t best = 2;
    uint32_t candidate = head_[Hash(pos)];
    for (uint32_t chain = 0; chain < maxChain_ && candidate != kNone; ++chain) {
      size_t distance = pos - candidate;
      if (distance > windowMask_) break;
      const uint8_t* there = data_ + candidate;
      if (there[best] == here[best] && there[0] == here[0]) {
        uint32_t length = MatchLength(there, here, limit);
        if (length > best) {
          best = length;
          if (count < maxOut) out[count++] = {length, uint32_t(distance)};
          if (length >= niceLength_ || length == limit || count == maxOut) break;
        }
      }
      candidate = prev_[candidate & windowMask_];
    }
    return count;
  }

  // Eight bytes at a time while `limit` allows, the first difference found
  // from the lowest differing bit of the little-endian words.
  static uint32_t MatchLength(const uint8_t* there, const uint8_t* here, size_t limit) {
    size_t length = 0;
    while (length + 8 <= limit) {
      uint64_t a, b;
      std::memcpy(&a, there + length, 8);
      std::memcpy(&b, here + length, 8);
      if (a != b) return uint32_t(length + size_t(__builtin_ctzll(a ^ b)) / 8);
      length += 8;
    }
    while (length < limit && there[length] == here[length]) ++length;
    return uint32_t(length);
  }

 private:
  static constexpr uint32_t kMinHashBits = 12;
  static constexpr uint32_t kExactHashBits = 24;
  static constexpr uint32_t kNone = UINT32_MAX;

  uint32_t Hash(size_t pos) const {
    uint32_t v = uint32_t(data_[pos]) | uint32_t(data_[pos + 1]) << 8 | uint32_t(data_[pos + 2]) << 16;
    return hashBits_ == kExactHashBits ? v : (v * 2654435761u) >> (32 - hashBits_);
  }

  const uint8_t* data_;
  size_t size_;
  uint32_t maxChain_;
  uint32_t niceLength_;
  uint32_t maxLength_;
  uint32_t hashBits_;
  size_t windowMask_ = 0;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> prev_;
};

}  // namespace quorvel
