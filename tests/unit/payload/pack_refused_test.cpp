// Payload tests: packs that PackOpen must refuse because their trailer or
// directory does not describe the file (cut downloads, bad sizes, damaged
// directories). A refused pack gives an empty list and extracts nothing.
#include <gtest/gtest.h>

#include <functional>

#include "pack_test_files.h"
#include "payload/pack_reader.h"

namespace quorvel {
namespace {

using testing::AbcabcBlock;
using testing::AssemblePack;
using testing::Bytes;
using testing::BytesOf;
using testing::PutLe32;
using testing::PutTrailer;
using testing::RawDirectory;
using testing::RawEntry;
using testing::RawFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

std::vector<RawEntry> SampleEntries() { return {RawFile("a.txt", "hello"), RawFile("b.txt", "world!")}; }

Bytes Sample() { return AssemblePack(SampleEntries()); }

uint32_t TrailerField(const Bytes& pack, size_t offset) {
  return format::ReadLe32(pack.data() + pack.size() - format::kTrailerSize + offset);
}
Bytes WithTrailerField(Bytes pack, size_t offset, uint32_t value) {
  if (pack.size() < format::kTrailerSize) return pack;
  format::WriteLe32(pack.data() + pack.size() - format::kTrailerSize + offset, value);
  return pack;
}
uint64_t DirectoryStart(const Bytes& pack) {
  return pack.size() - format::kTrailerSize - TrailerField(pack, format::kTrailerDirPackedOffset);
}

// A pack of the sample's data with `directory` stored as given.
Bytes WithDirectory(const Bytes& directory, uint32_t dirUnpacked) {
  Bytes pack = BytesOf("helloworld!");
  pack.reserve(pack.size() + directory.size() + format::kTrailerSize);
  pack.insert(pack.end(), directory.begin(), directory.end());
  PutTrailer(&pack, dirUnpacked, static_cast<uint32_t>(directory.size()), 0);
  return pack;
}

struct RefusedCase {
  const char* name;
  std::function<Bytes()> make;
};

const RefusedCase kRefused[] = {
    {"ZeroBytes", [] { return Bytes(); }},
    {"OnlyTheMagic", [] { return Bytes{'P', 'a', 'c', 'k'}; }},
    {"NoTrailerMagic",
     [] {
       Bytes pack = Sample();
       pack.back() ^= 0x20;
       return pack;
     }},
    {"CutAtTheEnd",
     [] {
       Bytes pack = Sample();
       pack.resize(pack.size() - 5);
       return pack;
     }},
    {"CutAtTheStart",
     [] {
       Bytes pack = Sample();
       pack.erase(pack.begin());
       return pack;
     }},
    {"StrayByteBeforeTheDirectory",
     [] {
       Bytes pack = Sample();
       pack.insert(pack.begin() + static_cast<std::ptrdiff_t>(DirectoryStart(pack)), 0);
       return pack;
     }},
    {"DirectoryLargerThanTheFile",
     [] {
       Bytes pack = Sample();
       return WithTrailerField(pack, format::kTrailerDirPackedOffset, uint32_t(pack.size()));
     }},
    {"DirectoryOneByteLargerThanWhatPrecedesTheTrailer",
     [] {
       Bytes pack = Sample();
       uint32_t size = uint32_t(pack.size() - format::kTrailerSize + 1);
       pack = WithTrailerField(pack, format::kTrailerDirPackedOffset, size);
       return WithTrailerField(pack, format::kTrailerDirUnpackedOffset, size);
     }},
    {"DataOffsetPastTheDirectory",
     [] {
       Bytes pack = Sample();
       return WithTrailerField(pack, format::kTrailerDataOffsetOffset,
                               uint32_t(DirectoryStart(pack) + 1));
     }},
    {"DataOffsetLeavesTheDataShort",
     [] { return WithTrailerField(Sample(), format::kTrailerDataOffsetOffset, 1); }},
    {"CountPastTheDirectory",
     [] {
       Bytes pack = Sample();
       format::WriteLe32(pack.data() + DirectoryStart(pack), 3);
       return pack;
     }},
    {"HugeCount",
     [] {
       Bytes pack = Sample();
       format::WriteLe32(pack.data() + DirectoryStart(pack), 0xFFFFFFFFu);
       return pack;
     }},
    {"DirectoryWithoutCount",
     [] { return WithDirectory(Bytes{1, 0}, 2); }},
    {"NameRunsPastTheDirectory",
     [] {
       Bytes directory;
       PutLe32(&directory, 1);
       for (int i = 0; i < 40; ++i) directory.push_back('n');
       return WithDirectory(directory, uint32_t(directory.size()));
     }},
    {"EntryFieldsCutShort",
     [] {
       Bytes directory = RawDirectory(SampleEntries(), 0);
       directory.resize(directory.size() - 4);
       return WithDirectory(directory, uint32_t(directory.size()));
     }},
    {"DirectoryIsNotABlock",
     [] {
       Bytes directory = RawDirectory(SampleEntries(), 0);
       return WithDirectory(directory, uint32_t(directory.size() + 1));
     }},
    {"DirectoryBlockOfAnotherSize",
     [] { return WithDirectory(AbcabcBlock(), 7); }},
    {"DirectoryBlockWithBadChecksum",
     [] {
       Bytes block = AbcabcBlock();
       block[6] ^= 0x01;
       return WithDirectory(block, 6);
     }},
};

class PackRefusedTest : public ::testing::TestWithParam<RefusedCase> {
 protected:
  ScratchFolder scratch_;
};

TEST_P(PackRefusedTest, OpenFailsAndNothingIsExtracted) {
  const std::string path = scratch_ / "refused.pck";
  ASSERT_TRUE(WriteWholeFile(path, GetParam().make()));
  PackReader reader;
  EXPECT_EQ(reader.Open(path, nullptr), 0);
  EXPECT_TRUE(reader.Entries().empty());
  EXPECT_EQ(reader.TotalSize(), 0u);
  EXPECT_TRUE(reader.ExtractAll(scratch_ / "target\\", "").packUnreadable);
  EXPECT_FALSE(platform::FindEntryExists(scratch_ / "target"));
  EXPECT_TRUE(reader.VerifyAll().empty());
}

INSTANTIATE_TEST_SUITE_P(Packs, PackRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PackRefusedPaths, MissingFileAndFolderAreRefused) {
  ScratchFolder scratch;
  PackReader reader;
  EXPECT_EQ(reader.Open(scratch / "missing.pck", nullptr), 0);
  EXPECT_EQ(reader.Open(scratch.Path(), nullptr), 0);
}

TEST(PackRefusedPaths, TheSampleItselfIsAccepted) {
  // Guards the table: each case differs from a pack that opens.
  ScratchFolder scratch;
  ASSERT_TRUE(WriteWholeFile(scratch / "sample.pck", Sample()));
  PackReader reader;
  ASSERT_EQ(reader.Open(scratch / "sample.pck", nullptr), 1);
  ASSERT_EQ(reader.Entries().size(), 2u);
  EXPECT_EQ(reader.Entries()[1].name, "b.txt");
  EXPECT_EQ(reader.Entries()[1].dataOffset, 5u);
  EXPECT_EQ(reader.TotalSize(), 11u);
}

}  // namespace
}  // namespace quorvel
