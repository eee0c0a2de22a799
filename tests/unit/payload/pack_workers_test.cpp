// Payload tests: extraction whose workers decode and write entries read
// ahead while earlier ones are put in place. Whatever the threads and the
// memory for reading ahead, every file gets its own bytes, the progress and
// the reports come in directory order, no temporary file stays, and a pack
// cut short after its opening writes everything before the cut and nothing
// after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pack_test_files.h"
#include "payload/pack_reader.h"
#include "payload/pack_writer.h"

namespace quorvel {
namespace {

using testing::Bytes;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

// Entries of many sizes, so that reading ahead stops at every kind of
// entry: compressible text and noise (stored raw by SmallerOfBoth), empty
// files, folders, and files larger than a small budget holds (streamed).
std::vector<PackWriterEntry> ManyEntries() {
  std::vector<PackWriterEntry> entries;
  uint32_t seed = 1;
  for (int i = 0; i < 60; ++i) {
    const std::string folder = "part" + std::to_string(i / 10) + "\\";
    if (i % 10 == 0) entries.push_back({folder, true, {}, 0, 0});
    Bytes data(size_t(i % 7 == 3 ? 0 : (i * 977) % 9000));
    for (size_t at = 0; at < data.size(); ++at) {
      seed = seed * 1664525u + 1013904223u;
      // Every third file is noise; the others repeat a few words.
      data[at] = i % 3 == 0 ? uint8_t(seed >> 24) : uint8_t("fox dog cat "[(at + i) % 12]);
    }
    entries.push_back({folder + "file" + std::to_string(i) + ".bin", false, data,
                       0x01D5000000000000ull + i, 0x01D6000000000000ull + i});
  }
  return entries;
}

std::vector<std::string> g_progress;
const PackReader* g_reader = nullptr;
void RecordProgress() { g_progress.push_back(g_reader->CurrentEntry()->name); }

struct WorkersCase {
  unsigned threads;
  uint32_t largestHeld;  // also half the memory for reading ahead
};

class PackWorkersTest : public ::testing::TestWithParam<WorkersCase> {
 protected:
  void SetUp() override {
    PackWriteOptions options;
    options.storage = PackStorage::SmallerOfBoth;
    ASSERT_TRUE(WriteWholeFile(PackPath(), WritePack(entries_, options)));
    g_progress.clear();
  }
  std::string PackPath() const { return scratch_ / "setup.pck"; }
  std::string Target() const { return scratch_ / "out\\"; }
  ExtractReport Extract(const std::function<void()>& afterOpen = [] {}) {
    PackReader reader;
    StreamLimits limits;
    limits.largestHeld = GetParam().largestHeld;
    reader.SetStreamLimits(limits);
    reader.SetWorkingThreads(GetParam().threads);
    g_reader = &reader;
    EXPECT_EQ(reader.Open(PackPath(), RecordProgress), 1);
    afterOpen();
    return reader.ExtractAll(Target(), "");
  }
  // No temporary file is left in any folder of the product.
  void ExpectNoTemporaries() const {
    for (const PackWriterEntry& entry : entries_) {
      if (!entry.folder) continue;
      for (const std::string& name : platform::FilesInFolder(Target() + entry.name)) {
        EXPECT_EQ(name.find("~qv"), std::string::npos) << entry.name << name;
      }
    }
  }
  bool Written(const PackWriterEntry& entry) const {
    if (entry.folder) return platform::IsFolder(Target() + entry.name);
    Bytes bytes;
    return ReadWholeFile(Target() + entry.name, &bytes) && bytes == entry.data;
  }

  const std::vector<PackWriterEntry> entries_ = ManyEntries();
  ScratchFolder scratch_;
};

TEST_P(PackWorkersTest, EveryEntryIsWrittenWithItsBytesInDirectoryOrder) {
  EXPECT_TRUE(Extract().Clean());
  ASSERT_EQ(g_progress.size(), entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    EXPECT_EQ(g_progress[i], entries_[i].name);
    EXPECT_TRUE(Written(entries_[i])) << entries_[i].name;
  }
  ExpectNoTemporaries();
}

TEST_P(PackWorkersTest, PackCutShortWritesWhatComesBeforeTheCutOnly) {
  Bytes pack;
  ASSERT_TRUE(ReadWholeFile(PackPath(), &pack));
  PackReader probe;
  ASSERT_EQ(probe.Open(PackPath(), nullptr), 1);
  // The cut falls inside the data of the 40th entry.
  const PackEntry& cutEntry = probe.Entries()[40];
  ASSERT_GT(cutEntry.packedSize, 1u);
  const size_t cut = cutEntry.dataOffset + cutEntry.packedSize / 2;
  const ExtractReport report = Extract([&] {
    ASSERT_TRUE(WriteWholeFile(PackPath(), Bytes(pack.begin(), pack.begin() + cut)));
  });
  EXPECT_TRUE(report.packUnreadable);
  EXPECT_TRUE(report.damaged.empty() && report.unwritten.empty());
  ASSERT_EQ(g_progress.size(), 40u);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i < 40) {
      EXPECT_EQ(g_progress[i], entries_[i].name);
    }
    EXPECT_EQ(Written(entries_[i]), i < 40) << entries_[i].name;
  }
  ExpectNoTemporaries();
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndBudgets, PackWorkersTest,
                         ::testing::Values(WorkersCase{1, 16u << 20}, WorkersCase{4, 16u << 20},
                                           WorkersCase{3, 5000}, WorkersCase{8, 5000},
                                           WorkersCase{8, 1}));

}  // namespace
}  // namespace quorvel
