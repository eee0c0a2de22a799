// Tests of UnpackBlockStreamed: blocks read and written piece by piece
// through small buffers must give exactly what UnpackBlock gives in memory,
// whether matches stay in the window or reach back into what was written,
// and transfers that fail must be told apart from damaged blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "payload/block_decoder.h"
#include "payload/block_encoder.h"
#include "payload/pack_format.h"

namespace quorvel {
namespace {

// The block in memory, the output in a growing vector; reads and writes
// may be made to fail after a number of calls. With `lazyWrites`, handed
// bytes are copied only when WaitWritten asks for them, as a writer on
// another thread may take them: bytes the decoder changes before that, or
// reads back before that, come out wrong.
class VectorStreams : public BlockStreams {
 public:
  explicit VectorStreams(const std::vector<uint8_t>& block) : block_(block) {}
  bool ReadPacked(uint8_t* buffer, size_t size) override {
    if (failReadsAfter_-- == 0 || size > block_.size() - read_) return false;
    std::memcpy(buffer, block_.data() + read_, size);
    read_ += size;
    return true;
  }
  bool WriteUnpacked(const uint8_t* data, size_t size) override {
    if (failWritesAfter_-- == 0) return false;
    if (lazyWrites) {
      pending_.push_back({data, size});
    } else {
      output.insert(output.end(), data, data + size);
    }
    return true;
  }
  bool WaitWritten(uint64_t size) override {
    for (; output.size() < size && !pending_.empty(); pending_.erase(pending_.begin())) {
      output.insert(output.end(), pending_.front().data,
                    pending_.front().data + pending_.front().size);
    }
    return output.size() >= size;
  }
  bool ReadUnpackedBack(uint64_t offset, uint8_t* buffer, size_t size) override {
    if (offset + size > output.size()) return false;
    std::memcpy(buffer, output.data() + offset, size);
    ++readsBack;
    return true;
  }
  std::vector<uint8_t> output;
  int readsBack = 0;
  int failReadsAfter_ = -1;
  int failWritesAfter_ = -1;
  bool lazyWrites = false;

 private:
  struct Piece {
    const uint8_t* data;
    size_t size;
  };
  const std::vector<uint8_t>& block_;
  std::vector<Piece> pending_;
  size_t read_ = 0;
};

StreamedBlock Streamed(VectorStreams& streams, const std::vector<uint8_t>& block, size_t input,
                       size_t window) {
  std::vector<uint8_t> inputBuffer(input), windowBuffer(window);
  return UnpackBlockStreamed(streams, block.size(), inputBuffer.data(), input,
                             windowBuffer.data(), window);
}

// Text with repeats near and far: lines, and whole paragraphs again much
// later, so that long matches reach past any small window.
std::vector<uint8_t> NearAndFarRepeats(size_t size) {
  std::vector<uint8_t> data;
  uint32_t x = 99;
  std::vector<uint8_t> paragraph;
  while (data.size() < size) {
    x = x * 1103515245u + 12345u;
    if ((x >> 28) == 0 && data.size() > 20000) {
      // A run copied from far back.
      size_t from = (x >> 8) % (data.size() - 10000);
      data.insert(data.end(), data.begin() + long(from), data.begin() + long(from) + 6000);
    } else if ((x >> 28) == 1) {
      data.insert(data.end(), 3000, uint8_t(x >> 8));  // a long run of one byte
    } else {
      for (int i = 0; i < 40; ++i) data.push_back(uint8_t("abcdefgh \r\n"[(x >> (i % 24)) % 11]));
    }
  }
  data.resize(size);
  return data;
}

TEST(UnpackBlockStreamed, AgreesWithUnpackBlockThroughSmallBuffers) {
  const std::vector<uint8_t> data = NearAndFarRepeats(300000);
  for (int level : {1, 4}) {
    BlockEncodeOptions options;
    options.level = level;
    const std::vector<uint8_t> block = EncodeBlock(data.data(), data.size(), options);
    for (size_t input : {4, 7, 4096}) {
      for (size_t window :
           {kStreamedWindowMinimum, size_t(5000), size_t(100000), size_t(1) << 20}) {
        for (bool lazy : {false, true}) {
          SCOPED_TRACE(testing::Message() << "level " << level << ", input " << input << ", window "
                                          << window << (lazy ? ", lazy writes" : ""));
          VectorStreams streams(block);
          streams.lazyWrites = lazy;
          const StreamedBlock result = Streamed(streams, block, input, window);
          EXPECT_EQ(result.written, data.size());
          EXPECT_TRUE(result.exactEnd);
          EXPECT_FALSE(result.transferFailed);
          EXPECT_EQ(result.checksum, BlockChecksum(data.data(), data.size()));
          ASSERT_TRUE(streams.output == data);
          // A window smaller than the data must have read far matches back.
          if (window < data.size()) {
            EXPECT_GT(streams.readsBack, 0);
          }
        }
      }
    }
  }
}

TEST(UnpackBlockStreamed, SmallAndOddSizes) {
  for (size_t size : {0, 1, 3, 4, 5, 255, 256, 257, 4095, 4096, 4097, 9001}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> data = NearAndFarRepeats(size);
    const std::vector<uint8_t> block = EncodeBlock(data.data(), data.size());
    VectorStreams streams(block);
    const StreamedBlock result = Streamed(streams, block, 64, kStreamedWindowMinimum);
    EXPECT_EQ(result.written, size);
    EXPECT_TRUE(streams.output == data);
  }
}

TEST(UnpackBlockStreamed, DamagedBlocksAndFailedTransfers) {
  const std::vector<uint8_t> data = NearAndFarRepeats(50000);
  const std::vector<uint8_t> block = EncodeBlock(data.data(), data.size());
  {
    std::vector<uint8_t> damaged = block;
    damaged[block.size() / 2] ^= 0x10;
    VectorStreams streams(damaged);
    const StreamedBlock result = Streamed(streams, damaged, 256, kStreamedWindowMinimum);
    EXPECT_EQ(result.written, 0u);
    EXPECT_FALSE(result.transferFailed);
  }
  {
    std::vector<uint8_t> cut(block.begin(), block.end() - 40);
    VectorStreams streams(cut);
    EXPECT_EQ(Streamed(streams, cut, 256, kStreamedWindowMinimum).written, 0u);
  }
  for (bool reads : {true, false}) {
    SCOPED_TRACE(reads ? "a read fails" : "a write fails");
    VectorStreams streams(block);
    (reads ? streams.failReadsAfter_ : streams.failWritesAfter_) = 3;
    const StreamedBlock result = Streamed(streams, block, 256, kStreamedWindowMinimum);
    EXPECT_EQ(result.written, 0u);
    EXPECT_TRUE(result.transferFailed);
  }
}

}  // namespace
}  // namespace quorvel
