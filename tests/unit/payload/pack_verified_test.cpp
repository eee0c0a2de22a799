// Payload tests: the reader's verified mode, in which the installer reads
// its own outer pack. The bits after a block's end code take part in the
// check, and what carries no check at all (raw data, an unchecked block) is
// refused, while the ordinary mode still accepts such packs.
#include <gtest/gtest.h>

#include "pack_test_files.h"
#include "payload/block_encoder.h"
#include "payload/pack_reader.h"
#include "payload/pack_writer.h"

namespace quorvel {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::ScratchFolder;
using testing::WriteWholeFile;

constexpr uint32_t kStubSize = 64;

Bytes Text(size_t size) {
  Bytes data;
  const std::string phrase = "Every byte of the installer is checked. ";
  while (data.size() < size) data.insert(data.end(), phrase.begin(), phrase.end());
  data.resize(size);
  return data;
}

Bytes Noise(size_t size) {
  Bytes data(size);
  uint32_t seed = 12345;
  for (uint8_t& byte : data) {
    seed = seed * 1664525u + 1013904223u;
    byte = uint8_t(seed >> 24);
  }
  return data;
}

class VerifiedPackTest : public ::testing::Test {
 protected:
  std::string Path() const { return scratch_ / "setup.exe"; }
  Bytes Write(const std::vector<PackWriterEntry>& entries, PackWriteOptions options) {
    options.dataOffset = kStubSize;
    Bytes file(kStubSize, 'M');
    const Bytes pack = WritePack(entries, options);
    file.insert(file.end(), pack.begin(), pack.end());
    EXPECT_TRUE(WriteWholeFile(Path(), file));
    return file;
  }
  // True when a verified reader refuses the pack or names a damaged entry.
  bool VerifiedReaderObjects() const {
    PackReader reader;
    reader.RequireVerifiedBlocks();
    return reader.Open(Path(), nullptr) == 0 || !reader.VerifyAll().empty();
  }
  ScratchFolder scratch_;
};

// A pack of one file stored as `block`, its directory a checked block.
Bytes PackWithBlock(const Bytes& block) {
  const std::vector<testing::RawEntry> entries = {{"abc.txt", format::kEntryFile, 6, block, 1, 2}};
  const Bytes directory = testing::RawDirectory(entries, kStubSize);
  const Bytes dirBlock = EncodeBlock(directory.data(), directory.size());
  Bytes pack(kStubSize, 'M');
  pack.reserve(kStubSize + block.size() + dirBlock.size() + format::kTrailerSize);
  pack.insert(pack.end(), block.begin(), block.end());
  pack.insert(pack.end(), dirBlock.begin(), dirBlock.end());
  testing::PutTrailer(&pack, uint32_t(directory.size()), uint32_t(dirBlock.size()), kStubSize);
  return pack;
}

// The "abcabc" block uses 60 bits of its two code words: the end code is
// followed by 4 zero bits. Decoding ignores whatever follows the end code;
// only the verified mode holds those bits to what the builder writes.
TEST_F(VerifiedPackTest, OnlyZeroBitsAndOnePaddingWordMayFollowTheEndCode) {
  struct Case {
    const char* what;
    Bytes tail;            // appended to the block
    uint8_t lastWordLow;   // OR-ed into the low byte of the block's last code word
    bool verifiedAccepts;
  } cases[] = {
      {"the block as written", {}, 0x00, true},
      {"one zero padding word", {0, 0, 0, 0}, 0x00, true},
      {"an unused bit after the end code set", {}, 0x01, false},
      {"two padding words", {0, 0, 0, 0, 0, 0, 0, 0}, 0x00, false},
      {"a padding word that is not zero", {0, 0x10, 0, 0}, 0x00, false},
      {"bytes that make no whole word", {0, 0}, 0x00, false},
  };
  for (const Case& c : cases) {
    Bytes block = testing::AbcabcBlock();
    block[block.size() - 4] |= c.lastWordLow;
    block.insert(block.end(), c.tail.begin(), c.tail.end());
    ASSERT_TRUE(WriteWholeFile(Path(), PackWithBlock(block)));
    PackReader ordinary;
    ASSERT_EQ(ordinary.Open(Path(), nullptr), 1) << c.what;
    EXPECT_TRUE(ordinary.VerifyAll().empty()) << c.what;
    EXPECT_EQ(VerifiedReaderObjects(), !c.verifiedAccepts) << c.what;
  }
}

TEST_F(VerifiedPackTest, UncheckedStorageIsRefusedOnlyInVerifiedMode) {
  struct Case {
    const char* what;
    PackStorage storage;
    bool checksum;
  } cases[] = {
      {"raw data", PackStorage::SmallerOfBoth, true},
      {"blocks without checksum", PackStorage::SmallerOfBoth, false},
  };
  for (const Case& c : cases) {
    PackWriteOptions options;
    options.storage = c.storage;
    options.block.checksum = c.checksum;
    // Noise stays raw; the text is a block, with or without its checksum.
    Write({{"noise.bin", false, Noise(500), 1, 2}, {"a.txt", false, Text(400), 3, 4}}, options);
    PackReader ordinary;
    ASSERT_EQ(ordinary.Open(Path(), nullptr), 1) << c.what;
    EXPECT_TRUE(ordinary.VerifyAll().empty()) << c.what;
    EXPECT_TRUE(VerifiedReaderObjects()) << c.what;
  }
}

TEST_F(VerifiedPackTest, ExtractionInVerifiedModeWritesASoundPackWhole) {
  Write({{"a.txt", false, Text(1000), 1, 2}, {"tiny", false, BytesOf("ab"), 3, 4}}, {});
  PackReader reader;
  reader.RequireVerifiedBlocks();
  ASSERT_EQ(reader.Open(Path(), nullptr), 1);
  const std::string target = scratch_ / "out\\";
  EXPECT_TRUE(reader.ExtractAll(target, "").Clean());
  Bytes bytes;
  ASSERT_TRUE(testing::ReadWholeFile(target + "a.txt", &bytes));
  EXPECT_EQ(bytes, Text(1000));
}

}  // namespace
}  // namespace quorvel
