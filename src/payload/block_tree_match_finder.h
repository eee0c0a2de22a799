// Payload (builder side): binary-tree match finder of the optimal parser.
// Every position of a sliding window is a node in a tree of the strings that
// start there, kept in byte order; one walk from the root both lists the
// matches at a position (each longer than every nearer one) and inserts the
// position. A bounded walk depth and window keep time and memory linear.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "payload/block_match_finder.h"

namespace quorvel {

class BlockTreeMatchFinder {
 public:
  // depth: nodes one walk visits at most; niceLength: longest match that
  // the tree tells (a match of this length may go on); maxWindow: a power of
  // two, the farthest distance looked at.
  BlockTreeMatchFinder(const uint8_t* data, size_t size, uint32_t depth, uint32_t niceLength,
                       size_t maxWindow)
      : data_(data), size_(size), depth_(depth), niceLength_(niceLength) {
    hashBits_ = kMinHashBits;
    while (hashBits_ < kMaxHashBits && (size_t(1) << hashBits_) < size) ++hashBits_;
    head_.assign(size_t(1) << hashBits_, kNone);
    size_t window = 1;
    while (window < size && window < maxWindow) window <<= 1;
    window_ = window;
    son_.assign(2 * window, kNone);
  }

  // Matches at `pos` by increasing length into `out` (room for `maxOut`; when
  // full the last one is replaced by longer ones), and inserts `pos`.
  // Positions must come in order, each once, through this or Skip.
  size_t FindAndInsert(size_t pos, BlockMatch* out, size_t maxOut) { return Walk(pos, out, maxOut); }
  void Skip(size_t pos) { Walk(pos, nullptr, 0); }

 private:
  static constexpr uint32_t kMinHashBits = 10;
  static constexpr uint32_t kMaxHashBits = 20;
  static constexpr uint32_t kNone = UINT32_MAX;

  size_t Walk(size_t pos, BlockMatch* out, size_t maxOut) {
    uint32_t* smaller = &son_[2 * (pos & (window_ - 1))];
    uint32_t* larger = smaller + 1;
    if (pos + 3 > size_) {
      *smaller = *larger = kNone;
      return 0;
    }
    size_t limit = size_ - pos < niceLength_ ? size_ - pos : niceLength_;
    uint32_t h = Hash(pos);
    uint32_t candidate = head_[h];
    head_[h] = uint32_t(pos);
    // The next walk starts where the next position's hash points: fetch
    // that while this walk goes on.
    if (pos + 4 <= size_) __builtin_prefetch(&head_[Hash(pos + 1)]);
    const uint8_t* here = data_ + pos;
    size_t smallerLength = 0, largerLength = 0;  // bytes every node on that side shares
    size_t best = 2;
    size_t count = 0;
    for (uint32_t depth = depth_;; --depth) {
      if (candidate == kNone || pos - candidate >= window_ || depth == 0) {
        *smaller = *larger = kNone;
        break;
      }
      uint32_t* pair = &son_[2 * (candidate & (window_ - 1))];
      const uint8_t* there = data_ + candidate;
      size_t length = smallerLength < largerLength ? smallerLength : largerLength;
      if (there[length] == here[length]) {
        while (++length < limit && there[length] == here[length]) {
        }
        if (length > best) {
          best = length;
          if (out != nullptr) {
            if (count == maxOut) --count;
            out[count++] = {uint32_t(length), uint32_t(pos - candidate)};
          }
        }
        if (length == limit) {
          // The new node takes the old one's place and children.
          *smaller = pair[0];
          *larger = pair[1];
          break;
        }
      }
      if (there[length] < here[length]) {
        *smaller = candidate;
        smaller = pair + 1;
        candidate = *smaller;
        smallerLength = length;
      } else {
        *larger = candidate;
        larger = pair;
        candidate = *larger;
        largerLength = length;
      }
    }
    return count;
  }

  uint32_t Hash(size_t pos) const {
    uint32_t v = uint32_t(data_[pos]) | uint32_t(data_[pos + 1]) << 8 | uint32_t(data_[pos + 2]) << 16;
    return (v * 2654435761u) >> (32 - hashBits_);
  }

  const uint8_t* data_;
  size_t size_;
  uint32_t depth_;
  uint32_t niceLength_;
  uint32_t hashBits_;
  size_t window_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> son_;  // per window slot: the smaller and the larger subtree
};

}  // namespace quorvel
