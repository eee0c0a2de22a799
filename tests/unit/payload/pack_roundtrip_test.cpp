// Payload tests: packs made by WritePack and read back by PackReader, under
// both storage choices and behind a stub of some length: names, folders,
// empty files, times, absolute data offsets, and damage found by VerifyAll
// and by the extraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "pack_test_files.h"
#include "payload/block_decoder.h"
#include "payload/pack_reader.h"
#include "payload/pack_writer.h"

namespace quorvel {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

Bytes Compressible(size_t size) {
  Bytes data;
  const std::string phrase = "The quick brown fox jumps over the lazy dog. ";
  while (data.size() < size) data.insert(data.end(), phrase.begin(), phrase.end());
  data.resize(size);
  return data;
}

Bytes Noise(size_t size, uint32_t seed) {
  Bytes data(size);
  for (uint8_t& byte : data) {
    seed = seed * 1664525u + 1013904223u;
    byte = uint8_t(seed >> 24);
  }
  return data;
}

std::vector<PackWriterEntry> SampleEntries() {
  return {
      {"readme.txt", false, BytesOf("Hello, pack."), 0x01D4000000000001ull, 0x01D5000000000002ull},
      {"empty\\", true, {}, 0, 0},
      {"bin\\", true, {}, 0, 0},
      {"bin\\tool.exe", false, Noise(3000, 7), 0x01D3000000000003ull, 0x01D6000000000004ull},
      {"bin\\deep\\text.dat", false, Compressible(20000), 0x01D2000000000005ull,
       0x01D7000000000006ull},
      {"zero.dat", false, {}, 0x01D1000000000007ull, 0x01D8000000000008ull},
      {"one.bin", false, Bytes{0x4A}, 0x01D0000000000009ull, 0x01D900000000000Aull},
      {"three.bin", false, BytesOf("JC!"), 0x01CF00000000000Bull, 0x01DA00000000000Cull},
  };
}

struct StorageCase {
  PackStorage storage;
  uint32_t dataOffset;  // bytes of stub in front of the pack
  bool streamed;        // every file decoded straight into its file
};

// Every file entry streamed, through the smallest buffers: pieces of the
// block cross every word boundary, and matches reach back past the window.
StreamLimits EverythingStreamed() {
  StreamLimits limits;
  limits.largestHeld = 0;
  limits.inputBytes = 64;
  limits.windowBytes = kStreamedWindowMinimum;
  return limits;
}

// Writes `dataOffset` bytes of stub and the pack behind them as setup.exe.
Bytes BuildInstaller(const ScratchFolder& scratch, const std::vector<PackWriterEntry>& entries,
                     PackStorage storage, uint32_t dataOffset) {
  PackWriteOptions options;
  options.storage = storage;
  options.dataOffset = dataOffset;
  Bytes file = Noise(dataOffset, 99);
  Bytes pack = WritePack(entries, options);
  file.insert(file.end(), pack.begin(), pack.end());
  EXPECT_TRUE(WriteWholeFile(scratch / "setup.exe", file));
  return file;
}

class PackRoundTripTest : public ::testing::TestWithParam<StorageCase> {
 protected:
  Bytes Build(const std::vector<PackWriterEntry>& entries) {
    return BuildInstaller(scratch_, entries, GetParam().storage, GetParam().dataOffset);
  }
  ScratchFolder scratch_;
};

TEST_P(PackRoundTripTest, EveryEntryComesBackWithItsBytesAndTimes) {
  std::vector<PackWriterEntry> entries = SampleEntries();
  // Far repeats: a window of text, noise, then the text again.
  Bytes far = Compressible(9000);
  const Bytes noise = Noise(20000, 5);
  far.insert(far.end(), noise.begin(), noise.end());
  far.insert(far.end(), far.begin(), far.begin() + 9000);
  entries.push_back({"bin\\far.dat", false, far, 0x01D2000000000005ull, 0x01D7000000000006ull});
  Build(entries);
  PackReader reader;
  if (GetParam().streamed) reader.SetStreamLimits(EverythingStreamed());
  ASSERT_EQ(reader.Open(scratch_ / "setup.exe", nullptr), 1);
  ASSERT_EQ(reader.Entries().size(), entries.size());
  EXPECT_EQ(reader.DataOffset(), GetParam().dataOffset);
  uint64_t total = 0;
  uint32_t position = GetParam().dataOffset;
  for (size_t i = 0; i < entries.size(); ++i) {
    const PackEntry& read = reader.Entries()[i];
    EXPECT_EQ(read.name, entries[i].name);
    EXPECT_EQ(read.type, entries[i].folder ? format::kEntryFolder : format::kEntryFile);
    EXPECT_EQ(read.unpackedSize, entries[i].data.size());
    EXPECT_EQ(read.dataOffset, position) << read.name;
    EXPECT_EQ(read.creationTime, entries[i].creationTime);
    EXPECT_EQ(read.lastWriteTime, entries[i].lastWriteTime);
    if (read.unpackedSize > 0 && GetParam().storage == PackStorage::AlwaysBlock) {
      EXPECT_NE(read.packedSize, read.unpackedSize) << read.name;
    }
    position += read.unpackedSize > 0 ? read.packedSize : 0;
    total += read.unpackedSize;
  }
  EXPECT_EQ(reader.TotalSize(), total);
  EXPECT_TRUE(reader.VerifyAll().empty());

  const std::string target = scratch_ / "out\\";
  EXPECT_TRUE(reader.ExtractAll(target, "").Clean());
  for (const PackWriterEntry& entry : entries) {
    if (entry.folder) {
      EXPECT_TRUE(platform::IsFolder(target + entry.name)) << entry.name;
      continue;
    }
    Bytes bytes;
    ASSERT_TRUE(ReadWholeFile(target + entry.name, &bytes)) << entry.name;
    EXPECT_EQ(bytes, entry.data) << entry.name;
    uint64_t created = 0, written = 0;
    ASSERT_TRUE(platform::GetFileTimes(target + entry.name, &created, &written));
    if (testing::kCreationTimeKept) {
      EXPECT_EQ(created, entry.creationTime) << entry.name;
    }
    EXPECT_EQ(written, entry.lastWriteTime) << entry.name;
  }
}

TEST_P(PackRoundTripTest, EmptyPackOpensWithNoEntries) {
  Build({});
  PackReader reader;
  ASSERT_EQ(reader.Open(scratch_ / "setup.exe", nullptr), 1);
  EXPECT_TRUE(reader.Entries().empty());
  EXPECT_EQ(reader.TotalSize(), 0u);
  EXPECT_TRUE(reader.ExtractAll(scratch_ / "out\\", "").Clean());
}

INSTANTIATE_TEST_SUITE_P(Storages, PackRoundTripTest,
                         ::testing::Values(StorageCase{PackStorage::AlwaysBlock, 0, false},
                                           StorageCase{PackStorage::AlwaysBlock, 1536, false},
                                           StorageCase{PackStorage::SmallerOfBoth, 0, false},
                                           StorageCase{PackStorage::SmallerOfBoth, 777, false},
                                           StorageCase{PackStorage::AlwaysBlock, 1536, true},
                                           StorageCase{PackStorage::SmallerOfBoth, 777, true}));

// Damage in packs whose every entry and directory is a block with a
// checksum (the only storage that can tell; raw bytes carry no check).
class PackDamageTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  Bytes Build(const std::vector<PackWriterEntry>& entries) {
    return BuildInstaller(scratch_, entries, PackStorage::AlwaysBlock, GetParam());
  }
  ScratchFolder scratch_;
};

TEST_P(PackDamageTest, AnyFlippedByteOfEntryDataIsCaughtOrHarmless) {
  const std::vector<PackWriterEntry> entries = {
      {"a.txt", false, Compressible(300), 1, 2}, {"b.bin", false, Noise(40, 3), 3, 4}};
  const Bytes original = Build(entries);
  PackReader probe;
  ASSERT_EQ(probe.Open(scratch_ / "setup.exe", nullptr), 1);
  const uint32_t dataEnd = probe.Entries()[1].dataOffset + probe.Entries()[1].packedSize;
  const std::string target = scratch_ / "out\\";
  for (uint32_t at = GetParam(); at < dataEnd; ++at) {
    Bytes damaged = original;
    damaged[at] ^= 0x10;
    ASSERT_TRUE(WriteWholeFile(scratch_ / "setup.exe", damaged));
    for (const PackWriterEntry& entry : entries) {
      ASSERT_TRUE(platform::MakeSureFolderPathExists(target));
      ASSERT_TRUE(WriteWholeFile(target + entry.name, BytesOf("old")));
    }
    // Held in memory and streamed into the files, the same damage is found.
    PackReader reader, streamed;
    streamed.SetStreamLimits(EverythingStreamed());
    ASSERT_EQ(reader.Open(scratch_ / "setup.exe", nullptr), 1) << at;
    ASSERT_EQ(streamed.Open(scratch_ / "setup.exe", nullptr), 1) << at;
    const std::vector<std::string> verified = reader.VerifyAll();
    EXPECT_EQ(streamed.ExtractAll(target, "").damaged, verified) << at;
    const ExtractReport report = reader.ExtractAll(target, "");
    EXPECT_EQ(report.damaged, verified) << at;
    const std::string hit = at < probe.Entries()[1].dataOffset ? "a.txt" : "b.bin";
    for (const PackWriterEntry& entry : entries) {
      Bytes bytes;
      ASSERT_TRUE(ReadWholeFile(target + entry.name, &bytes));
      const bool isDamaged = std::find(verified.begin(), verified.end(), entry.name) != verified.end();
      if (entry.name != hit) {
        EXPECT_FALSE(isDamaged) << at;
      }
      EXPECT_EQ(bytes, isDamaged ? BytesOf("old") : entry.data) << entry.name << " byte " << at;
    }
  }
}

TEST_P(PackDamageTest, AnyFlippedByteOfTheDirectoryIsRefusedOrHarmless) {
  const Bytes original = Build({{"a.txt", false, BytesOf("abc"), 1, 2}, {"dir\\", true, {}, 3, 4}});
  PackReader probe;
  ASSERT_EQ(probe.Open(scratch_ / "setup.exe", nullptr), 1);
  const size_t dirStart = GetParam() + probe.Entries()[0].packedSize;
  for (size_t at = dirStart; at < original.size() - format::kTrailerSize; ++at) {
    Bytes damaged = original;
    damaged[at] ^= 0x01;
    ASSERT_TRUE(WriteWholeFile(scratch_ / "setup.exe", damaged));
    PackReader reader;
    if (reader.Open(scratch_ / "setup.exe", nullptr) == 0) continue;
    ASSERT_EQ(reader.Entries().size(), 2u) << at;
    for (size_t i = 0; i < 2; ++i) {
      const PackEntry& a = reader.Entries()[i];
      const PackEntry& b = probe.Entries()[i];
      EXPECT_TRUE(a.name == b.name && a.type == b.type && a.unpackedSize == b.unpackedSize &&
                  a.packedSize == b.packedSize && a.creationTime == b.creationTime &&
                  a.lastWriteTime == b.lastWriteTime)
          << "byte " << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DataOffsets, PackDamageTest, ::testing::Values(0u, 1536u));

uint32_t TrailerField(const Bytes& pack, size_t offset) {
  return format::ReadLe32(pack.data() + pack.size() - format::kTrailerSize + offset);
}

TEST(PackWriterStorage, AlwaysBlockNeverStoresRawEvenTheDirectory) {
  const Bytes pack = WritePack(SampleEntries(), {});
  EXPECT_NE(TrailerField(pack, format::kTrailerDirPackedOffset),
            TrailerField(pack, format::kTrailerDirUnpackedOffset));
  EXPECT_EQ(TrailerField(pack, format::kTrailerMagicOffset), format::kPackMagic);
  // The directory block starts right after the data and carries a checksum.
  const size_t dirStart =
      pack.size() - format::kTrailerSize - TrailerField(pack, format::kTrailerDirPackedOffset);
  EXPECT_EQ(pack[dirStart], format::kBlockMagic0);
  EXPECT_EQ(pack[dirStart + 1], format::kBlockMagic1);
  EXPECT_NE(format::ReadLe32(&pack[dirStart + format::kBlockChecksumOffset]), 0u);
}

TEST(PackWriterStorage, SmallerOfBothStoresIncompressibleDataRaw) {
  ScratchFolder scratch;
  PackWriteOptions options;
  options.storage = PackStorage::SmallerOfBoth;
  const Bytes pack = WritePack({{"noise.bin", false, Noise(500, 5), 0, 0},
                                {"text.txt", false, Compressible(5000), 0, 0}},
                               options);
  ASSERT_TRUE(WriteWholeFile(scratch / "p.pck", pack));
  PackReader reader;
  ASSERT_EQ(reader.Open(scratch / "p.pck", nullptr), 1);
  EXPECT_EQ(reader.Entries()[0].packedSize, reader.Entries()[0].unpackedSize);
  EXPECT_LT(reader.Entries()[1].packedSize, reader.Entries()[1].unpackedSize);
}

TEST(PackWriterStorage, SameEntriesGiveTheSameBytes) {
  EXPECT_EQ(WritePack(SampleEntries(), {}), WritePack(SampleEntries(), {}));
}

// The sample entries again, half of them read through `load`, so that a
// pool of threads reads and encodes them.
std::vector<PackWriterEntry> LoadedEntries() {
  std::vector<PackWriterEntry> entries = SampleEntries();
  for (size_t i = 0; i < entries.size(); i += 2) {
    if (entries[i].folder) continue;
    Bytes data = entries[i].data;
    entries[i].data.clear();
    entries[i].loadSize = data.size();
    entries[i].load = [data](std::string*) {
      return std::unique_ptr<EntryBytes>(new HeldBytes(data));
    };
  }
  return entries;
}

TEST(PackWriterThreads, ThreadsAndLoadersGiveTheSameBytesAsOneThread) {
  const Bytes expected = WritePack(SampleEntries(), {});
  for (unsigned threads : {1u, 2u, 3u, 8u, 16u}) {
    PackWriteOptions options;
    options.threads = threads;
    std::vector<size_t> order;
    options.stored = [&order](size_t index) { order.push_back(index); };
    Bytes pack;
    std::string error;
    ASSERT_TRUE(WritePack(LoadedEntries(), options, &pack, &error)) << threads;
    EXPECT_EQ(pack, expected) << threads;
    std::vector<size_t> inPackOrder(SampleEntries().size());
    for (size_t i = 0; i < inPackOrder.size(); ++i) inPackOrder[i] = i;
    EXPECT_EQ(order, inPackOrder) << threads;
  }
}

// An entry of two stretches and a bit, in the pool with the small entries
// around it: each stretch is a job of its own. The pack has the same
// bytes at every thread count, the entry reads back, and its stretches
// are reported in pack order as they are stored, before the entry is.
TEST(PackWriterThreads, StretchesOfALargeEntryShareThePoolAndKeepTheBytes) {
  Bytes large = Compressible(2 * kBlockStretchBytes + 5000);
  const Bytes noise = Noise(large.size() / 97 + 1, 3);
  for (size_t i = 0; i < noise.size(); ++i) large[i * 97] = noise[i];
  std::vector<PackWriterEntry> entries = LoadedEntries();
  PackWriterEntry entry{"large.bin", false, {}, 0x01D2000000000005ull, 0x01D7000000000006ull};
  entry.loadSize = large.size();
  entry.load = [&large](std::string*) { return std::unique_ptr<EntryBytes>(new HeldBytes(large)); };
  entries.insert(entries.begin() + 4, entry);
  std::vector<std::string> expectedEvents;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i == 4) {
      expectedEvents.push_back("4: " + std::to_string(kBlockStretchBytes));
      expectedEvents.push_back("4: " + std::to_string(2 * kBlockStretchBytes));
    }
    expectedEvents.push_back(std::to_string(i));
  }
  Bytes expected;
  for (unsigned threads : {1u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    PackWriteOptions options;
    options.threads = threads;
    std::vector<std::string> events;
    options.stored = [&events](size_t index) { events.push_back(std::to_string(index)); };
    options.storedPart = [&events](size_t index, uint64_t bytes) {
      events.push_back(std::to_string(index) + ": " + std::to_string(bytes));
    };
    Bytes pack;
    std::string error;
    ASSERT_TRUE(WritePack(entries, options, &pack, &error)) << error;
    EXPECT_EQ(events, expectedEvents);
    if (threads == 1) {
      expected = pack;
      continue;
    }
    EXPECT_TRUE(pack == expected) << "the bytes differ from one thread's";
  }
  ScratchFolder scratch;
  ASSERT_TRUE(WriteWholeFile(scratch / "setup.pck", expected));
  PackReader reader;
  ASSERT_EQ(reader.Open(scratch / "setup.pck", nullptr), 1);
  EXPECT_TRUE(reader.VerifyAll().empty());
  const std::string target = scratch / "out\\";
  EXPECT_TRUE(reader.ExtractAll(target, "").Clean());
  Bytes bytes;
  ASSERT_TRUE(ReadWholeFile(target + "large.bin", &bytes));
  EXPECT_TRUE(bytes == large) << "large.bin did not come back as it was";
}

// A large entry's jobs are cut by the size it was said to have: when the
// file is of another size by the time it is read, the pack stops.
TEST(PackWriterThreads, ALargeEntryThatChangedItsSizeStopsThePack) {
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    std::vector<PackWriterEntry> entries = SampleEntries();
    PackWriterEntry entry{"grown.bin", false, {}, 0, 0};
    entry.loadSize = 2 * kBlockStretchBytes;
    entry.load = [](std::string*) {
      return std::unique_ptr<EntryBytes>(new HeldBytes(Compressible(1000)));
    };
    entries.insert(entries.begin() + 3, entry);
    PackWriteOptions options;
    options.threads = threads;
    Bytes pack;
    std::string error;
    EXPECT_FALSE(WritePack(entries, options, &pack, &error));
    EXPECT_EQ(error, "grown.bin changed its size while it was packed");
  }
}

TEST(PackWriterThreads, AFailingLoadStopsThePackWithItsMessage) {
  for (unsigned threads : {1u, 4u}) {
    std::vector<PackWriterEntry> entries;
    for (int i = 0; i < 30; ++i) {
      entries.push_back({"f" + std::to_string(i), false, Compressible(500 + i), 0, 0});
    }
    entries[17].load = [](std::string* error) {
      *error = "f17 vanished";
      return std::unique_ptr<EntryBytes>();
    };
    PackWriteOptions options;
    options.threads = threads;
    size_t stored = 0;
    options.stored = [&stored](size_t) { ++stored; };
    Bytes pack;
    std::string error;
    EXPECT_FALSE(WritePack(entries, options, &pack, &error));
    EXPECT_EQ(error, "f17 vanished");
    EXPECT_EQ(stored, 17u) << "the entries before the failing one, and no other";
  }
}

// Spill files in memory, counted; the builder's are on disk.
class CountedSpill final : public SpillFile {
 public:
  explicit CountedSpill(std::atomic<int>* made) { ++*made; }
  bool Write(const uint8_t* data, size_t size) override {
    bytes_.insert(bytes_.end(), data, data + size);
    return true;
  }
  bool CopyTo(ByteSink* out) override { return out->Write(bytes_.data(), bytes_.size()); }

 private:
  Bytes bytes_;
};

// A small entry that is slow to load, until `spills` spill files were
// asked for (or a generous wait ran out), then entries larger than what
// waits in memory: stored without a search, which is fast.
std::vector<PackWriterEntry> LargeEntriesBehindASlowOne(const std::atomic<int>* spills, int count) {
  std::vector<PackWriterEntry> entries = {{"first.txt", false, {}, 0, 0}};
  const Bytes first = BytesOf("first");
  entries[0].loadSize = first.size();
  entries[0].load = [spills, count, first](std::string*) {
    for (int waited = 0; spills->load() < count && waited < 10000; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::unique_ptr<EntryBytes>(new HeldBytes(first));
  };
  for (int i = 0; i < count; ++i) {
    entries.push_back(
        {"large" + std::to_string(i), false, Noise(kHeldStoredBytes + 1000, uint32_t(i)), 0, 0});
    entries.back().precompressed = true;
  }
  return entries;
}

// While the slow entry loads, the large ones are not in their turn: they
// wait in spill files, and the pack has the bytes of one written in order.
TEST(PackWriterThreads, LargeEntriesWaitInSpillFilesForTheirTurn) {
  std::atomic<int> spills{0};
  std::vector<PackWriterEntry> entries = LargeEntriesBehindASlowOne(&spills, 3);
  PackWriteOptions options;
  options.threads = 4;
  options.spill = [&spills](std::string*) {
    return std::unique_ptr<SpillFile>(new CountedSpill(&spills));
  };
  Bytes pack;
  std::string error;
  ASSERT_TRUE(WritePack(entries, options, &pack, &error)) << error;
  EXPECT_EQ(spills.load(), 3);
  std::atomic<int> none{3};
  EXPECT_EQ(pack, WritePack(LargeEntriesBehindASlowOne(&none, 3), {}));
}

TEST(PackWriterThreads, ASpillFileThatCannotBeMadeStopsThePackWithItsMessage) {
  std::atomic<int> asked{0};
  PackWriteOptions options;
  options.threads = 2;
  options.spill = [&asked](std::string* error) {
    ++asked;
    *error = "no room for a spill file";
    return std::unique_ptr<SpillFile>();
  };
  Bytes pack;
  std::string error;
  EXPECT_FALSE(WritePack(LargeEntriesBehindASlowOne(&asked, 1), options, &pack, &error));
  EXPECT_EQ(error, "no room for a spill file");
}

// setup.pck inside the outer pack: stored in raw runs, still a checked block.
TEST(PackWriterStorage, PrecompressedDataIsAStoredBlockThatReadsBack) {
  ScratchFolder scratch;
  Bytes text = Compressible(100000);
  std::vector<PackWriterEntry> entries = {{"setup.pck", false, text, 0, 0}};
  entries[0].precompressed = true;
  const Bytes pack = WritePack(entries, {});
  ASSERT_TRUE(WriteWholeFile(scratch / "p.pck", pack));
  PackReader reader;
  ASSERT_EQ(reader.Open(scratch / "p.pck", nullptr), 1);
  const PackEntry& entry = reader.Entries()[0];
  EXPECT_NE(entry.packedSize, entry.unpackedSize);
  // No search: raw runs cost a bit per 256 bytes beyond the bytes themselves.
  EXPECT_GT(entry.packedSize, text.size());
  EXPECT_LT(entry.packedSize, text.size() + text.size() / 1000 + 64);
  ASSERT_TRUE(reader.ExtractAll(scratch / "out\\", "").Clean());
  Bytes extracted;
  ASSERT_TRUE(ReadWholeFile(scratch / "out\\setup.pck", &extracted));
  EXPECT_EQ(extracted, text);
}

}  // namespace
}  // namespace quorvel
