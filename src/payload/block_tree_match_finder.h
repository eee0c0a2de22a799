// Payload (builder side): binary-tree match finder of the optimal parser.
// Every position of a sliding window is a node in a tree of the strings that
// start there, kept in byte order; one walk from the root both lists the
// matches at a position (each longer than every nearer one) and inserts the
// position. A bounded walk depth and window keep time and memory linear.
// The trees are rooted by the first four bytes, so that a walk does not
// spend its depth on strings that share only three; the nearest match of
// three bytes comes from a table of the latest position of each.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    latest3_.assign(size_t(1) << kTripleHashBits, kNone);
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
  static constexpr uint32_t kTripleHashBits = 16;
  static constexpr size_t kAhead = 8;  // positions the roots are fetched ahead

  size_t Walk(size_t pos, BlockMatch* out, size_t maxOut) {
    uint32_t* smaller = &son_[2 * (pos & (window_ - 1))];
    uint32_t* larger = smaller + 1;
    if (pos + 3 > size_) {
      *smaller = *larger = kNone;
      return 0;
    }
    size_t limit = size_ - pos < niceLength_ ? size_ - pos : niceLength_;
    const uint8_t* here = data_ + pos;
    size_t best = 2;
    size_t count = 0;
    // The bytes at `pos` as one word, of which a triple hash takes three.
    uint32_t word = pos + 4 <= size_ ? Word(pos) : Triple(pos);
    uint32_t triple = TripleHash(word);
    uint32_t nearest = latest3_[triple];
    latest3_[triple] = uint32_t(pos);
    if (nearest != kNone && pos - nearest < window_ && data_[nearest] == here[0] &&
        data_[nearest + 1] == here[1] && data_[nearest + 2] == here[2]) {
      best = BlockMatchFinder::MatchLength(data_ + nearest, here, limit);
      if (out != nullptr) out[count++] = {uint32_t(best), uint32_t(pos - nearest)};
    }
    if (pos + 4 > size_) {
      *smaller = *larger = kNone;
      return count;
    }
    uint32_t h = Hash(word);
    uint32_t candidate = head_[h];
    head_[h] = uint32_t(pos);
    // The walks ahead start where their positions' hashes point: fetch the
    // roots kAhead positions on, and half as far on (their roots came in
    // some walks ago) the first node and the bytes of both candidates,
    // while this walk goes on.
    if (pos + kAhead + 4 <= size_) {
      uint32_t ahead = Word(pos + kAhead);
      __builtin_prefetch(&head_[Hash(ahead)]);
      __builtin_prefetch(&latest3_[TripleHash(ahead)]);
    }
    if (pos + kAhead / 2 + 4 <= size_) {
      uint32_t ahead = Word(pos + kAhead / 2);
      uint32_t next = head_[Hash(ahead)];
      uint32_t nextNearest = latest3_[TripleHash(ahead)];
      if (next != kNone) {
        __builtin_prefetch(&son_[2 * (next & (window_ - 1))]);
        __builtin_prefetch(data_ + next);
      }
      if (nextNearest != kNone) __builtin_prefetch(data_ + nextNearest);
    }
    size_t smallerLength = 0, largerLength = 0;  // bytes every node on that side shares
    for (uint32_t depth = depth_;; --depth) {
      if (candidate == kNone || pos - candidate >= window_ || depth == 0) {
        *smaller = *larger = kNone;
        break;
      }
      uint32_t* pair = &son_[2 * (candidate & (window_ - 1))];
      const uint8_t* there = data_ + candidate;
      size_t length = smallerLength < largerLength ? smallerLength : largerLength;
      if (there[length] == here[length]) {
        length += 1 + BlockMatchFinder::MatchLength(there + length + 1, here + length + 1,
                                                    limit - length - 1);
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

  // The four bytes at `pos` as a little-endian word (as MatchLength reads
  // them), in one load.
  uint32_t Word(size_t pos) const {
    uint32_t word;
    std::memcpy(&word, data_ + pos, sizeof word);
    return word;
  }

  // The last three bytes, which have no fourth to load with them.
  uint32_t Triple(size_t pos) const {
    return uint32_t(data_[pos]) | uint32_t(data_[pos + 1]) << 8 | uint32_t(data_[pos + 2]) << 16;
  }

  // Of the four bytes, the tree's root.
  uint32_t Hash(uint32_t word) const { return (word * 2654435761u) >> (32 - hashBits_); }

  uint32_t TripleHash(uint32_t word) const {
    return ((word & 0xFFFFFF) * 2654435761u) >> (32 - kTripleHashBits);
  }

  const uint8_t* data_;
  size_t size_;
  uint32_t depth_;
  uint32_t niceLength_;
  uint32_t hashBits_;
  size_t window_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> latest3_;  // latest position of each three-byte hash
  std::vector<uint32_t> son_;  // per window slot: the smaller and the larger subtree
};

}  // namespace quorvel
