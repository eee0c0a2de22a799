// Payload tests, host only: writes that fail part way (a full disk,
// injected by the host layer) cost no existing file. An INI write-back, an
// extraction over an older version and a streamed block leave every old
// file byte for byte, and no temporary file behind.
#include <gtest/gtest.h>

#include "../../unit/payload/pack_test_files.h"
#include "payload/ini_document.h"
#include "payload/block_decoder.h"
#include "payload/pack_reader.h"
#include "payload/pack_writer.h"
#include "platform/host/host_control.h"

namespace quorvel {
namespace {

using testing::AssemblePack;
using testing::Bytes;
using testing::BytesOf;
using testing::RawFile;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

class WriteFailureTest : public ::testing::TestWithParam<uint64_t> {
 protected:
  void TearDown() override { host::FailWritesAfterBytes(UINT64_MAX); }
  std::string Content(const std::string& path) const {
    Bytes bytes;
    if (!ReadWholeFile(path, &bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
  }
  ScratchFolder scratch_;
};

TEST_P(WriteFailureTest, IniWriteBackLeavesTheOldFileWhole) {
  const std::string path = scratch_ / "keep.ini";
  const std::string original = "[G]\r\nalpha=1\r\nbeta=2\r\ngamma=3\r\n";
  ASSERT_TRUE(WriteWholeFile(path, BytesOf(original)));
  IniDocument ini;
  ASSERT_NE(ini.Open(path), 0);
  ini.SelectGroup("G");
  ini.WriteString("beta", "changed");
  host::FailWritesAfterBytes(GetParam());
  EXPECT_FALSE(ini.Close());
  host::FailWritesAfterBytes(UINT64_MAX);
  EXPECT_EQ(Content(path), original);
  EXPECT_EQ(platform::FilesInFolder(scratch_.Path()), std::vector<std::string>{"keep.ini"});
}

TEST_P(WriteFailureTest, ExtractionOverAnOlderVersionKeepsWhatDoesNotFit) {
  const std::string target = scratch_ / "product\\";
  ASSERT_TRUE(platform::MakeSureFolderPathExists(target));
  ASSERT_TRUE(WriteWholeFile(target + "a.txt", BytesOf("old a")));
  ASSERT_TRUE(WriteWholeFile(target + "b.txt", BytesOf("old b")));
  ASSERT_TRUE(WriteWholeFile(scratch_ / "new.pck",
                             AssemblePack({RawFile("a.txt", "new a, longer"),
                                           RawFile("b.txt", "new b, longer")})));
  PackReader reader;
  // One thread: the budget then runs out in b.txt, whichever write comes first.
  reader.SetWorkingThreads(1);
  ASSERT_EQ(reader.Open(scratch_ / "new.pck", nullptr), 1);
  // a.txt fits; b.txt meets the full disk at once or part way.
  host::FailWritesAfterBytes(13 + GetParam());
  const ExtractReport report = reader.ExtractAll(target, "");
  host::FailWritesAfterBytes(UINT64_MAX);
  EXPECT_EQ(report.unwritten, std::vector<std::string>{"b.txt"});
  EXPECT_EQ(Content(target + "a.txt"), "new a, longer");
  EXPECT_EQ(Content(target + "b.txt"), "old b");
  EXPECT_EQ(platform::FilesInFolder(target), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A block too large to hold goes to the file through a writer thread, a
// chunk at a time (the smallest window: chunks of 512 bytes): a write that
// fails there stops the decoding, and the old file stays.
TEST_P(WriteFailureTest, AStreamedBlockWhoseWriteFailsKeepsTheOldFile) {
  const std::string target = scratch_ / "product\\";
  ASSERT_TRUE(platform::MakeSureFolderPathExists(target));
  ASSERT_TRUE(WriteWholeFile(target + "big.txt", BytesOf("old big")));
  Bytes big;
  for (uint32_t i = 0; big.size() < 60000; ++i) {
    const std::string line = "line " + std::to_string(i * 7919 % 1000) + " of the new file\r\n";
    big.insert(big.end(), line.begin(), line.end());
  }
  PackWriteOptions options;
  options.storage = PackStorage::AlwaysBlock;
  ASSERT_TRUE(
      WriteWholeFile(scratch_ / "new.pck", WritePack({{"big.txt", false, big, 0, 0}}, options)));
  PackReader reader;
  StreamLimits limits;
  limits.largestHeld = 0;
  limits.inputBytes = 64;
  limits.windowBytes = kStreamedWindowMinimum;
  reader.SetStreamLimits(limits);
  ASSERT_EQ(reader.Open(scratch_ / "new.pck", nullptr), 1);
  host::FailWritesAfterBytes(20000 + GetParam());
  const ExtractReport report = reader.ExtractAll(target, "");
  host::FailWritesAfterBytes(UINT64_MAX);
  EXPECT_EQ(report.unwritten, std::vector<std::string>{"big.txt"});
  EXPECT_TRUE(report.damaged.empty());
  EXPECT_EQ(Content(target + "big.txt"), "old big");
  EXPECT_EQ(platform::FilesInFolder(target), std::vector<std::string>{"big.txt"});
}

// Nothing written, and a write that stops part way.
INSTANTIATE_TEST_SUITE_P(Budgets, WriteFailureTest, ::testing::Values(0u, 10u));

}  // namespace
}  // namespace quorvel
