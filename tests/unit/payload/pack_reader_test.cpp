// Payload tests: extraction from hand-assembled packs (raw entries and the
// known "abcabc" block): targets, folders, times, the no-copy list, unsafe
// names, damaged and unwritable entries, and the progress callback.
#include "payload/pack_reader.h"

#include <gtest/gtest.h>

#include "pack_test_files.h"

namespace quorvel {
namespace {

using testing::AbcabcBlock;
using testing::AssemblePack;
using testing::Bytes;
using testing::BytesOf;
using testing::FolderEntry;
using testing::RawEntry;
using testing::RawFile;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

// Writes small packs to a scratch folder, extracts them with PackReader or the process-wide Pack
// functions, and compares files, times and the lists in the report. Extract does the writing,
// opening and extracting in one go, so a test that needs files or folders in the target sets them
// up first. Many cases put a sound entry behind the odd one; it comes out right just when the
// reader has stepped over exactly the odd entry's data. The two times differ so that a swap of
// created and written would show.
constexpr uint64_t kCreated = 0x01D5000011112222ull;
constexpr uint64_t kWritten = 0x01D6000033334444ull;

class PackReaderTest : public ::testing::Test {
 protected:
  std::string PackPath() const { return scratch_ / "test.pck"; }
  // Ends in a backslash so that entry names can be appended directly. The fixture does not create
  // the folder, which lets tests check whether it came into being.
  std::string Target() const { return scratch_ / "target\\"; }

  void WritePack(const std::vector<RawEntry>& entries) {
    ASSERT_TRUE(WriteWholeFile(PackPath(), AssemblePack(entries)));
  }
  // Opens and extracts into Target(), which the test may have prepared.
  ExtractReport Extract(const std::vector<RawEntry>& entries, const std::string& noCopy = "") {
    WritePack(entries);
    PackReader reader;
    // An EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(reader.Open(PackPath(), nullptr), 1);
    return reader.ExtractAll(Target(), noCopy);
  }
  std::string Content(const std::string& name) const {
    Bytes bytes;
    if (!ReadWholeFile(Target() + name, &bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
  }
  // Puts a file into the target before extraction, along with the folders its name contains:
  // "conf.ini\LICENCE" first needs a folder called "conf.ini".
  void Prepare(const std::string& name, const std::string& content) {
    const std::string path = Target() + name;
    // Keeps the last backslash, so the path names a folder and not the file itself.
    ASSERT_TRUE(platform::MakeSureFolderPathExists(path.substr(0, path.rfind('\\') + 1)));
    ASSERT_TRUE(WriteWholeFile(path, BytesOf(content)));
  }

  ScratchFolder scratch_;
};

TEST_F(PackReaderTest, RawBlockEmptyAndNestedEntriesAreWrittenWithTheirTimes) {
  // The entry unpacks to 6 bytes but its stored block has another size, and that difference is
  // what marks the data as a block to decode.
  RawEntry block{"abc.txt", format::kEntryFile, 6, AbcabcBlock(), kCreated, kWritten};
  // Stored raw because packed equals unpacked, even though it looks like a block.
  RawEntry looksLikeBlock = RawFile("jc.bin", std::string("JC\x06\x00\x00\x00", 6) + "0123456789",
                                    kCreated, kWritten);
  std::vector<RawEntry> entries = {RawFile("plain.txt", "hello", kCreated, kWritten), block,
                                   looksLikeBlock, RawFile("empty.dat", "", kCreated, kWritten),
                                   RawFile("sub\\deep\\file.dat", "deep", kCreated, kWritten)};
  ASSERT_TRUE(platform::MakeSureFolderPathExists(Target()));
  ExtractReport report = Extract(entries);
  EXPECT_TRUE(report.Clean());
  EXPECT_EQ(Content("plain.txt"), "hello");
  EXPECT_EQ(Content("abc.txt"), "abcabc");
  // The length 6 is needed because the text contains zero bytes; without it the string would end
  // after "JC" and the 06 byte.
  EXPECT_EQ(Content("jc.bin"), std::string("JC\x06\x00\x00\x00", 6) + "0123456789");
  EXPECT_EQ(Content("empty.dat"), "");
  EXPECT_EQ(Content("sub\\deep\\file.dat"), "deep");
  for (const RawEntry& entry : entries) {
    uint64_t created = 0, written = 0;
    ASSERT_TRUE(platform::GetFileTimes(Target() + entry.name, &created, &written)) << entry.name;
    // Creation times are compared just where the test platform keeps them; the write time is
    // checked everywhere.
    if (testing::kCreationTimeKept) {
      EXPECT_EQ(created, kCreated) << entry.name;
    }
    EXPECT_EQ(written, kWritten) << entry.name;
  }
}

TEST_F(PackReaderTest, TargetFolderWithoutBackslashAndMissingParentsIsCreated) {
  WritePack({RawFile("a.txt", "A")});
  PackReader reader;
  ASSERT_EQ(reader.Open(PackPath(), nullptr), 1);
  // Neither "one" nor "two" exists yet and there is no backslash at the end, so the reader has to
  // add the separator and create both levels.
  std::string target = scratch_ / "one\\two";
  EXPECT_TRUE(reader.ExtractAll(target, "").Clean());
  Bytes bytes;
  ASSERT_TRUE(ReadWholeFile(target + "\\a.txt", &bytes));
  EXPECT_EQ(bytes, BytesOf("A"));
}

struct FolderCase {
  std::string entryName;
  std::vector<std::string> folders;     // must exist below the target
  std::vector<std::string> notFolders;  // must not exist
};

class PackFolderEntryTest : public PackReaderTest,
                            public ::testing::WithParamInterface<FolderCase> {};

TEST_P(PackFolderEntryTest, CreatesTheFoldersItNames) {
  const FolderCase& c = GetParam();
  // The report is clean even for "empty", which creates nothing: a folder entry without a
  // backslash is not an error.
  EXPECT_TRUE(Extract({FolderEntry(c.entryName), RawFile("after.txt", "after")}).Clean());
  for (const std::string& folder : c.folders) EXPECT_TRUE(platform::IsFolder(Target() + folder)) << folder;
  for (const std::string& name : c.notFolders) {
    EXPECT_FALSE(platform::FindEntryExists(Target() + name)) << name;
  }
  EXPECT_EQ(Content("after.txt"), "after");
}

// Everything up to the last backslash becomes folders and the rest is ignored: "a\b\c" creates a
// and a\b, while "a\b\c\" creates c as well.
INSTANTIATE_TEST_SUITE_P(
    Names, PackFolderEntryTest,
    ::testing::Values(FolderCase{"empty\\", {"empty"}, {}},
                      FolderCase{"empty", {}, {"empty"}},
                      FolderCase{"a\\b\\c\\", {"a", "a\\b", "a\\b\\c"}, {}},
                      FolderCase{"a\\b\\c", {"a", "a\\b"}, {"a\\b\\c"}}));

struct NoCopyCase {
  std::string list;
  std::string entryName;
  bool existing;
  bool replaced;  // the entry's content is there afterwards
};

class PackNoCopyTest : public PackReaderTest, public ::testing::WithParamInterface<NoCopyCase> {};

// The list matters for files that already exist; a listed extension does not stop a new file from
// being written. A protected file is no error either, so the report stays clean.
TEST_P(PackNoCopyTest, ProtectsExistingFilesByExactExtension) {
  const NoCopyCase& c = GetParam();
  if (c.existing) Prepare(c.entryName, "old");
  // The following entry shows that a protected entry's data was consumed.
  ExtractReport report = Extract({RawFile(c.entryName, "new"), RawFile("after.bin", "after")}, c.list);
  EXPECT_TRUE(report.Clean());
  EXPECT_EQ(Content(c.entryName), c.replaced ? "new" : "old");
  EXPECT_EQ(Content("after.bin"), "after");
}

// Extensions compare with case, so "ini|" does not cover SETUP.INI. An item needs a bar after it
// once the list has a bar at all: "ini|txt" leaves readme.txt open to replacement and "ini|txt|"
// protects it, while plain "ini" works alone. An empty item, as in "|ini|" or "|", stands for
// names without an extension, but an empty list protects nothing.
INSTANTIATE_TEST_SUITE_P(
    Lists, PackNoCopyTest,
    ::testing::Values(NoCopyCase{"ini|", "setup.ini", true, false},
                      NoCopyCase{"ini|", "setup.ini", false, true},
                      NoCopyCase{"ini|", "SETUP.INI", true, true},
                      NoCopyCase{"ini|", "readme.txt", true, true},
                      NoCopyCase{"ini|txt", "setup.ini", true, false},
                      NoCopyCase{"ini|txt", "readme.txt", true, true},
                      NoCopyCase{"ini|txt|", "readme.txt", true, false},
                      NoCopyCase{"ini", "setup.ini", true, false},
                      NoCopyCase{"|ini|", "LICENCE", true, false},
                      NoCopyCase{"|ini|", "setup.ini", true, false},
                      NoCopyCase{"|ini|", "readme.txt", true, true},
                      NoCopyCase{"", "setup.ini", true, true},
                      NoCopyCase{"", "LICENCE", true, true},
                      // The text after the last "." is no extension when a "\" follows.
                      NoCopyCase{"ini|", "conf.ini\\LICENCE", true, true},
                      NoCopyCase{"|", "conf.ini\\LICENCE", true, false}));

class PackUnsafeNameTest : public PackReaderTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(PackUnsafeNameTest, IsNotExtractedAndItsDataIsConsumed) {
  const std::string name = GetParam();
  ExtractReport report = Extract({RawFile(name, "evil"), RawFile("after.bin", "after")});
  EXPECT_EQ(report.unsafe, std::vector<std::string>{name});
  EXPECT_TRUE(report.damaged.empty() && report.unwritten.empty() && !report.packUnreadable);
  EXPECT_EQ(Content("after.bin"), "after");
  // Nothing under another name (cut by Windows, or a stream of another file).
  EXPECT_EQ(platform::FilesInFolder(Target()), std::vector<std::string>{"after.bin"});
  // Nothing named evil.txt anywhere in the scratch folder or above the target.
  for (const std::string& folder : {std::string("C:\\"), scratch_.Path(), Target(), Target() + "sub\\"}) {
    EXPECT_FALSE(platform::FindEntryExists(folder + "evil.txt")) << folder;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, PackUnsafeNameTest,
                         ::testing::Values("..\\evil.txt", "../evil.txt", "sub\\..\\..\\evil.txt",
                                           "sub/../../evil.txt", "..", "C:evil.txt",
                                           "C:\\evil.txt", "\\evil.txt", "/evil.txt",
                                           "\\\\server\\share\\evil.txt", "NUL.txt", "COM1.log",
                                           "sub\\aux.ini", "trail.", "space ", "data.txt:hidden",
                                           ".\\dot", "sub\\\\evil.txt", "what?.txt"));

TEST_F(PackReaderTest, NamesThatOnlyLookLikeClimbingAreExtracted) {
  std::vector<RawEntry> entries = {RawFile("..name", "1"), RawFile("a..b", "2"),
                                   RawFile("sub\\..x\\x", "3")};
  EXPECT_TRUE(Extract(entries).Clean());
  EXPECT_EQ(Content("..name"), "1");
  EXPECT_EQ(Content("a..b"), "2");
  EXPECT_EQ(Content("sub\\..x\\x"), "3");
}

// Every single-bit error in the block either leaves the decoded output
// intact (bits after the end code) or makes the entry damaged: never a
// file with other content, and never a touched existing file.
TEST_F(PackReaderTest, FlippedBitInABlockNeverWritesOtherContent) {
  const Bytes block = AbcabcBlock();
  int damagedCount = 0;
  for (size_t bit = 0; bit < block.size() * 8; ++bit) {
    Bytes flipped = block;
    flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
    // Needed in each round: a flip that does no harm replaces the file with "abcabc", and the next
    // damaged round would then not find "old".
    Prepare("abc.txt", "old");
    ExtractReport report =
        Extract({{"abc.txt", format::kEntryFile, 6, flipped}, RawFile("after.bin", "after")});
    EXPECT_EQ(Content("after.bin"), "after") << "bit " << bit;
    // No damage reported means that the flip had no effect on the output, so the full content is
    // required.
    if (report.damaged.empty()) {
      EXPECT_TRUE(report.Clean()) << "bit " << bit;
      EXPECT_EQ(Content("abc.txt"), "abcabc") << "bit " << bit;
    } else {
      ++damagedCount;
      EXPECT_EQ(report.damaged, std::vector<std::string>{"abc.txt"});
      // The old content survives, which means the block has to be decoded and checked before the
      // existing file is opened for writing.
      EXPECT_EQ(Content("abc.txt"), "old") << "bit " << bit;
    }
  }
  // The header, the checksum and the codes are all covered by the check.
  EXPECT_GE(damagedCount, 14 * 8);
}

TEST_F(PackReaderTest, BlockShorterThanTheEntryIsDamagedAndNotCreated) {
  // The block decodes to 6 bytes; the entry claims 7.
  ExtractReport report =
      Extract({{"short.txt", format::kEntryFile, 7, AbcabcBlock()}, RawFile("after.bin", "after")});
  // The block itself is sound, but 6 decoded bytes do not fill the 7 that the entry promises, and
  // that alone counts as damage.
  EXPECT_EQ(report.damaged, std::vector<std::string>{"short.txt"});
  EXPECT_FALSE(platform::FindEntryExists(Target() + "short.txt"));
  EXPECT_EQ(Content("after.bin"), "after");
}

TEST_F(PackReaderTest, FileThatCannotBeCreatedIsReportedAndSkipped) {
  // A folder of the file's name makes the file impossible to create.
  ASSERT_TRUE(platform::MakeSureFolderPathExists(Target() + "busy.dat\\"));
  // A file that cannot be written goes into its own list and does not stop the extraction:
  // after.bin still follows.
  ExtractReport report = Extract({RawFile("busy.dat", "data"), RawFile("after.bin", "after")});
  EXPECT_EQ(report.unwritten, std::vector<std::string>{"busy.dat"});
  EXPECT_TRUE(report.damaged.empty() && report.unsafe.empty());
  EXPECT_TRUE(platform::IsFolder(Target() + "busy.dat"));
  EXPECT_EQ(Content("after.bin"), "after");
}

TEST_F(PackReaderTest, OtherEntryTypesAreSkippedWithoutReadingData) {
  // Type 7 is neither file nor folder here. The entry claims 3 bytes but stores none, so taking
  // data for it would eat into the text of after.bin.
  RawEntry odd{"odd", 7, 3, {}};
  EXPECT_TRUE(Extract({odd, RawFile("after.bin", "after")}).Clean());
  EXPECT_FALSE(platform::FindEntryExists(Target() + "odd"));
  EXPECT_EQ(Content("after.bin"), "after");
}

TEST_F(PackReaderTest, ExtractionAfterAFailedOpenReportsAnUnreadablePack) {
  PackReader reader;
  EXPECT_EQ(reader.Open(scratch_ / "missing.pck", nullptr), 0);
  ExtractReport report = reader.ExtractAll(Target(), "");
  EXPECT_TRUE(report.packUnreadable);
  // The pack is checked before anything is created, so not even the target folder appears.
  EXPECT_FALSE(platform::FindEntryExists(scratch_ / "target"));
}

TEST_F(PackReaderTest, PackRemovedAfterOpenIsUnreadableAtExtraction) {
  WritePack({RawFile("a.txt", "A")});
  PackReader reader;
  ASSERT_EQ(reader.Open(PackPath(), nullptr), 1);
  // Open succeeding is not enough: ExtractAll needs the file again and reports its absence instead
  // of writing from memory.
  ASSERT_TRUE(platform::DeleteOneFile(PackPath()));
  EXPECT_TRUE(reader.ExtractAll(Target(), "").packUnreadable);
}

TEST_F(PackReaderTest, VerifyAllNamesDamagedEntriesOnly) {
  Bytes bad = AbcabcBlock();
  // One flipped bit in the stored checksum; the codes still decode to "abcabc", so it is the
  // comparison that must fail.
  bad[7] ^= 0x01;  // checksum
  WritePack({RawFile("ok.txt", "fine"), {"bad.txt", format::kEntryFile, 6, bad},
             {"good.txt", format::kEntryFile, 6, AbcabcBlock()}, FolderEntry("dir\\")});
  PackReader reader;
  ASSERT_EQ(reader.Open(PackPath(), nullptr), 1);
  EXPECT_EQ(reader.VerifyAll(), std::vector<std::string>{"bad.txt"});
  // Verification decodes the entries without writing, so the target folder is not created.
  EXPECT_FALSE(platform::FindEntryExists(Target()));
}

// The callback is a plain function without arguments, so what it sees has to be kept in globals,
// which the test resets before it opens the pack.
int g_callbacks = 0;
uint64_t g_runningTotal = 0;
std::vector<std::string> g_seenNames;

void CountProgress() {
  ++g_callbacks;
  const PackEntry* entry = PackCurrentEntry();
  // The current entry must be set while the callback runs. On null the ASSERT leaves the function
  // before the lines below use the pointer.
  ASSERT_NE(entry, nullptr);
  g_runningTotal += entry->unpackedSize;
  g_seenNames.push_back(entry->name);
}

TEST_F(PackReaderTest, ProgressRunsOncePerEntryAndReachesTheTotal) {
  Prepare("keep.ini", "old");
  std::vector<RawEntry> entries = {RawFile("a.txt", "12345"), FolderEntry("dir\\"),
                                   RawFile("keep.ini", "protected"), RawFile("..\\x", "unsafe"),
                                   {"abc.txt", format::kEntryFile, 6, AbcabcBlock()},
                                   RawFile("empty", "")};
  WritePack(entries);
  g_callbacks = 0;
  g_runningTotal = 0;
  g_seenNames.clear();
  ASSERT_EQ(PackOpen(PackPath(), CountProgress), 1);
  // Protected and unsafe entries count in full, the folder and the empty file as 0: "12345" has 5
  // bytes, "protected" 9, "unsafe" 6 and the block unpacks to 6, 26 in all.
  EXPECT_EQ(PackTotalSize(), 5u + 9u + 6u + 6u);
  PackExtractAll(Target(), "ini|");
  // One call for each of the six entries, also for those that write no file. Otherwise a progress
  // bar fed from these sizes would stop short of the total.
  EXPECT_EQ(g_callbacks, 6);
  EXPECT_EQ(g_runningTotal, PackTotalSize());
  std::vector<std::string> names;
  for (const RawEntry& entry : entries) names.push_back(entry.name);
  EXPECT_EQ(g_seenNames, names);
  // Outside an extraction there is no current entry, so code other than the callback has to expect
  // null.
  EXPECT_EQ(PackCurrentEntry(), nullptr);
  EXPECT_EQ(Content("keep.ini"), "old");
}

TEST_F(PackReaderTest, OpenReplacesTheEntryListOfThePreviousPack) {
  WritePack({RawFile("first.txt", "1"), RawFile("second.txt", "22")});
  ASSERT_EQ(PackOpen(PackPath(), nullptr), 1);
  EXPECT_EQ(PackTotalSize(), 3u);
  // A failed open still discards the earlier list. If it stayed, the total would remain 3 and the
  // next extraction could go on with entries of the wrong pack.
  EXPECT_EQ(PackOpen(scratch_ / "missing.pck", nullptr), 0);
  EXPECT_EQ(PackTotalSize(), 0u);
  EXPECT_TRUE(PackExtractAll(Target(), "").packUnreadable);
  EXPECT_EQ(Content("first.txt"), "<missing>");
}

}  // namespace
}  // namespace quorvel
