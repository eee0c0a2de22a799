// Payload (builder side): encoding of bytes into one "JC" block that
// UnpackBlock decodes back to the same bytes, for every input size. A
// large input is encoded in stretches fixed by its size, each on its own
// and on any thread (its match finder primed with the window before it),
// then joined in order: the block does not depend on which thread encoded
// what. The encoder holds a few stretches of a large input, never all of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "payload/block_bit_writer.h"
#include "payload/block_tokens.h"
#include "payload/byte_sink.h"

namespace quorvel {

// Levels 1 (fastest) to 9 (smallest); 0 stores the bytes in raw runs
// without a search, for data that is compressed already.
constexpr int kMinBlockLevel = 1;
constexpr int kMaxBlockLevel = 9;
// The default is the smallest output whose build on one core stays within
// the time of the common zlib installers' builder. Measured on 107 PE files
// beside that builder, on the same core in the same runs: level 3 gives
// 0.95 times its installer in 0.62 to 0.74 times its time; level 4, the
// optimal parse, 0.897 times in 1.19 to 1.34 times (a busy machine).
constexpr int kDefaultBlockLevel = 3;
constexpr int kStoredBlockLevel = 0;

struct BlockEncodeOptions {
  int level = kDefaultBlockLevel;
  bool checksum = true;
  // When the encoded block would be exactly `size` bytes long, a reader
  // would take it for raw data: add one padding word after the end code.
  bool neverRawSized = true;
};

struct BlockInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Told that the bytes in [from, to) will not be read again in the pass
  // over the input that reads them now (a pass goes front to back; there
  // are two or three), so that a mapped input can let go of them. May be
  // empty.
  std::function<void(size_t from, size_t to)> release;
};

// The block into `out` as it is made, a stretch at a time; false when
// `out` refused bytes.
bool EncodeBlock(const BlockInput& input, const BlockEncodeOptions& options, ByteSink* out);

// The same in parts, for stretches encoded on several threads:
// PlanBlock once, EncodeBlockStretch for each stretch in any order, then
// a BlockJoiner takes them in order.
constexpr size_t kBlockStretchBytes = size_t(16) << 20;

// What every stretch needs to know of the whole input, from one pass over it.
struct BlockPlan {
  size_t size = 0;
  int level = kDefaultBlockLevel;
  LiteralMode mode;
  uint32_t checksum = 0;
  bool neverRawSized = true;
};

BlockPlan PlanBlock(const BlockInput& input, const BlockEncodeOptions& options);

inline size_t BlockStretchCount(size_t size) {
  return (size + kBlockStretchBytes - 1) / kBlockStretchBytes;
}

// The first input byte that stretch `index` and those after it read (the
// size for the count): what lies before it may be let go.
size_t BlockStretchReach(size_t size, size_t index);

// One stretch's codes: whole 32-bit words of the stream, then the bits
// that fill no word, and the index width its first codes were made for.
struct EncodedStretch {
  std::vector<uint8_t> words;
  uint32_t pending = 0;
  uint32_t pendingCount = 0;
  uint32_t indexWidth = 0;
  uint32_t lastIndexWidth = 0;  // in force after it
};

// `data`: the whole input of the plan.
EncodedStretch EncodeBlockStretch(const uint8_t* data, const BlockPlan& plan, size_t index);

// Writes the block's header and start, then each stretch, in order, as
// it is added; End writes the end code. Add and End are false once `out`
// refused bytes.
class BlockJoiner {
 public:
  BlockJoiner(const BlockPlan& plan, ByteSink* out);
  bool Add(const EncodedStretch& stretch);
  bool End();

 private:
  bool Flush();

  const BlockPlan plan_;
  ByteSink* out_;
  std::vector<uint8_t> buffer_;
  BlockBitWriter bits_;
  uint32_t indexWidth_;
  uint64_t written_ = 0;
  bool ok_ = true;
};

std::vector<uint8_t> EncodeBlock(const uint8_t* data, size_t size,
                                 const BlockEncodeOptions& options = {});

}  // namespace quorvel
