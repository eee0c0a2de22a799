// Builder tests: list, verify and extract on installers and bare packs, on
// damaged packs, and on packs laid out as other tools may write them.
#include <algorithm>
#include <sstream>

#include "builder_fixture.h"
#include "payload/pack_format.h"
#include "payload/pack_writer.h"

namespace quorvel::pack::testing {
namespace {

// XOR with a value other than zero changes the byte whatever it held. An offset past the end fails
// the assertion and leaves the file as it was, but ASSERT_LT returns from this helper only, so the
// calling test runs on.
void FlipByteAt(const std::string& path, uint64_t offset) {
  std::string bytes = ReadFileBytes(path);
  ASSERT_LT(offset, bytes.size());
  bytes[offset] = char(bytes[offset] ^ 0x5A);
  WriteFileAt(path, bytes);
}

// The result points to an entry of the reader, so it may be used only while that reader lives. A
// name that is not found gives null, which callers test before they read the entry.
const PackEntry* Find(const PackReader& reader, const std::string& name) {
  for (const PackEntry& entry : reader.Entries()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// A byte inside the named entry's block, past its header.
uint64_t OffsetInsideEntry(const std::string& pack, const std::string& name) {
  PackReader reader;
  EXPECT_EQ(reader.Open(pack, nullptr), 1);
  const PackEntry* entry = Find(reader, name);
  EXPECT_NE(entry, nullptr) << name;
  // The result indexes the bytes of the whole file, so dataOffset has to count from the start of
  // the file, stub included. A block of 40 bytes at 1000 gives 1020. A missing entry has already
  // failed the test above, and the 0 only avoids reading through null.
  return entry == nullptr ? 0 : entry->dataOffset + entry->packedSize / 2;
}

// A byte in the middle of the pack's directory block.
uint64_t OffsetInsideDirectory(const std::string& pack) {
  std::string bytes = ReadFileBytes(pack);
  const uint8_t* trailer =
      reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size() - format::kTrailerSize;
  uint32_t packedSize = format::ReadLe32(trailer + format::kTrailerDirPackedOffset);
  // The directory block ends where the trailer begins, so its start is found backwards from the
  // end of the file. With a packed size of 100 the chosen byte lies 50 bytes before the trailer.
  return bytes.size() - format::kTrailerSize - packedSize + packedSize / 2;
}

PackWriterEntry FileEntry(const std::string& name, const std::string& bytes) {
  PackWriterEntry entry;
  entry.name = name;
  entry.data.assign(bytes.begin(), bytes.end());
  // Both times are the fixture time, so packs made from these entries do not depend on the clock.
  entry.creationTime = entry.lastWriteTime = FileTimeFromUnix(kFixtureTime, 0);
  return entry;
}

// The listing's line of an entry, split into its columns.
std::vector<std::string> ListedColumns(const std::string& listing, const std::string& name) {
  // The two spaces before the name and the line end after it keep a name from matching as the tail
  // or the beginning of a longer one.
  size_t end = listing.find("  " + name + "\n");
  if (end == std::string::npos) return {};
  // On the first line rfind finds no line end and returns npos, and adding 1 wraps that to 0, the
  // start of the listing.
  size_t start = listing.rfind('\n', end) + 1;
  std::istringstream line(listing.substr(start, end - start));
  std::vector<std::string> columns;
  for (std::string column; line >> column;) columns.push_back(column);
  // The name was cut off before the split and is added whole, so a name with spaces would still be
  // one column.
  columns.push_back(name);
  return columns;
}

TEST_F(BuilderTest, ListShowsEveryEntryWithTypeSizesAndTime) {
  BuildInstaller();
  ToolRun run = Run({"list", installer});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("5 entries, data offset " + std::to_string(StubPart(installer).size())),
            std::string::npos)
      << run.out;
  PackReader reader;
  ASSERT_EQ(reader.Open(installer, nullptr), 1);
  const PackEntry* licence = Find(reader, "licence.txt");
  ASSERT_NE(licence, nullptr);
  EXPECT_EQ(ListedColumns(run.out, "licence.txt"),
            (std::vector<std::string>{"file", "9", std::to_string(licence->packedSize),
                                      "2020-09-13", "12:26:40", "licence.txt"}))
      << run.out;
  ExtractOuter(out + "/outer");
  run = Run({"list", out + "/outer/setup.pck"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("data offset 0"), std::string::npos) << run.out;
  EXPECT_EQ(ListedColumns(run.out, "sub\\"),
            (std::vector<std::string>{"folder", "0", "0", "2020-09-13", "12:26:40", "sub\\"}))
      << run.out;
}

TEST_F(BuilderTest, VerifyPassesASoundInstallerAndItsInnerPack) {
  BuildInstaller();
  ToolRun run = Run({"verify", installer});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("sound, 5 entries, setup.pck inside with 4 entries"), std::string::npos)
      << run.out;
}

TEST_F(BuilderTest, VerifyNamesTheDamagedEntry) {
  BuildInstaller();
  ExtractOuter(out + "/outer");
  std::string innerPack = out + "/outer/setup.pck";
  // The offsets are worked out here on the undamaged files, before the loop flips anything. Damage
  // in a block leaves the directory readable, so the entry can be named. With a damaged directory
  // or trailer there are no entries to name, and the whole file is refused. The last byte of the
  // file belongs to the trailer's magic.
  struct Case {
    const char* what;
    std::string file;
    uint64_t offset;
    const char* message;
  } cases[] = {
      {"entry of the outer pack", installer, OffsetInsideEntry(installer, "setup.ini"),
       "damaged entry: setup.ini\n"},
      {"setup.pck's block", installer, OffsetInsideEntry(installer, "setup.pck"),
       "damaged entry: setup.pck\n"},
      {"entry of a bare pack", innerPack, OffsetInsideEntry(innerPack, "sub\\data.bin"),
       "damaged entry: sub\\data.bin\n"},
      {"directory", installer, OffsetInsideDirectory(installer), "holds no sound pack"},
      {"trailer magic", installer, std::filesystem::file_size(installer) - 1, "holds no sound pack"},
  };
  for (const Case& c : cases) {
    std::string copy = out + "/damaged-copy";
    // Overwriting the copy gives each case an undamaged start, with one flipped byte and no more.
    std::filesystem::copy_file(c.file, copy, std::filesystem::copy_options::overwrite_existing);
    FlipByteAt(copy, c.offset);
    ToolRun run = Run({"verify", copy});
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
  }
}

TEST_F(BuilderTest, VerifyLooksInsideSetupPckOfAnInstaller) {
  // A sound outer pack around a setup.pck that is damaged inside.
  BuildInstaller();
  ExtractOuter(out + "/outer");
  std::string innerPack = out + "/outer/setup.pck";
  // The damage is done before the outer pack is written, so the outer pack is made over the
  // damaged bytes and is sound itself. Only opening setup.pck can find the fault.
  FlipByteAt(innerPack, OffsetInsideEntry(innerPack, "readme.txt"));
  PackWriteOptions options;
  // The stub is put in front of the pack afterwards, so the writer has to be told how many bytes
  // will come before its data.
  options.dataOffset = uint32_t(kStubSize);
  std::vector<uint8_t> outer = WritePack({FileEntry("setup.ini", kSetupIni),
                                          FileEntry("setup.pck", ReadFileBytes(innerPack))},
                                         options);
  WriteFileAt(installer, ReadFileBytes(stub) + std::string(outer.begin(), outer.end()));
  ToolRun run = Run({"verify", installer});
  EXPECT_EQ(run.code, 1);
  // The entry inside is named by a path through setup.pck, which tells it from a damaged entry of
  // the outer pack.
  EXPECT_NE(run.err.find("damaged entry: setup.pck\\readme.txt\n"), std::string::npos) << run.err;
}

// A pack as a minimal tool writes it: every entry and the directory raw.
std::string RawPack(const std::vector<std::pair<std::string, std::string>>& files) {
  // The directory begins with four bytes for the number of entries, filled in by the next
  // statement.
  std::string data, directory(4, '\0');
  format::WriteLe32(reinterpret_cast<uint8_t*>(&directory[0]), uint32_t(files.size()));
  for (const auto& [name, bytes] : files) {
    uint8_t fixed[format::kEntryFixedSize] = {};
    format::WriteLe32(fixed, format::kEntryFile);
    // Both size fields hold the same number, because a raw entry takes as much room in the pack as
    // its content.
    format::WriteLe32(fixed + 4, uint32_t(bytes.size()));
    format::WriteLe32(fixed + 8, uint32_t(bytes.size()));
    // The offset is taken before the bytes are appended. With the files of the test below, JC.bin
    // is at 0 and has 32 bytes, so the empty file and noise.bin both get 32, and sub\text.txt gets
    // 2032.
    format::WriteLe32(fixed + 12, uint32_t(data.size()));
    uint64_t time = FileTimeFromUnix(kFixtureTime, 0);
    // The two 64-bit times are stored low word first: the first pass fills bytes 16 to 23, the
    // second 24 to 31.
    for (int half = 0; half < 2; ++half) {
      format::WriteLe32(fixed + 16 + 8 * half, uint32_t(time));
      format::WriteLe32(fixed + 20 + 8 * half, uint32_t(time >> 32));
    }
    // Adding '\0' as a character really appends the zero that ends the name; as a string literal
    // it would add nothing. The fixed part contains zeros as well, so its length is passed
    // explicitly.
    directory += name + '\0' + std::string(reinterpret_cast<char*>(fixed), sizeof fixed);
    data += bytes;
  }
  uint8_t trailer[format::kTrailerSize];
  // The two directory sizes are equal for the same reason as those of an entry: the directory is
  // stored raw.
  format::WriteLe32(trailer, uint32_t(directory.size()));
  format::WriteLe32(trailer + 4, uint32_t(directory.size()));
  format::WriteLe32(trailer + 8, 0);
  format::WriteLe32(trailer + 12, format::kPackMagic);
  return data + directory + std::string(reinterpret_cast<char*>(trailer), sizeof trailer);
}

TEST_F(BuilderTest, VerifyAndExtractAcceptPacksOfOtherLayouts) {
  std::string random;
  // The fixed seed gives the same bytes on every run. The top byte of the state is used because
  // the low bits of such a generator repeat after short periods.
  uint32_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    state = state * 1103515245u + 12345u;
    random += char(state >> 24);
  }
  // The contents cover raw bytes that begin like a block, no bytes at all, bytes that hardly
  // compress, and a long run that compresses well, in a subfolder.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"JC.bin", "JC looks like a block but is raw"},
      {"empty.txt", ""},
      {"noise.bin", random},
      {"sub\\text.txt", std::string(500, 'a') + "tail"},
  };
  struct Layout {
    const char* name;
    PackStorage storage;
    bool checksum;
  } layouts[] = {
      {"blocks with checksums", PackStorage::AlwaysBlock, true},
      {"blocks without checksums", PackStorage::AlwaysBlock, false},
      {"smaller of both", PackStorage::SmallerOfBoth, true},
      {"smaller of both, no checksums", PackStorage::SmallerOfBoth, false},
  };
  std::vector<std::pair<std::string, std::string>> packs;
  for (const Layout& layout : layouts) {
    PackWriteOptions options;
    options.storage = layout.storage;
    options.block.checksum = layout.checksum;
    std::vector<PackWriterEntry> entries;
    for (const auto& [name, bytes] : files) entries.push_back(FileEntry(name, bytes));
    std::vector<uint8_t> pack = WritePack(entries, options);
    packs.emplace_back(layout.name, std::string(pack.begin(), pack.end()));
  }
  packs.emplace_back("raw entries and raw directory", RawPack(files));
  for (const auto& [layout, bytes] : packs) {
    // other.pck is overwritten for each layout, but each has its own target folder, so a file left
    // by an earlier layout cannot stand in for one that was not extracted.
    std::string pack = out + "/other.pck", target = out + "/" + layout;
    WriteFileAt(pack, bytes);
    ToolRun run = Run({"verify", pack});
    EXPECT_EQ(run.code, 0) << layout << ": " << run.err;
    run = Run({"extract", pack, "-o", target});
    ASSERT_EQ(run.code, 0) << layout << ": " << run.err;
    for (const auto& [name, content] : files) {
      std::string hostName = name;
      // Pack names separate folders with backslashes, while the extracted files lie in real
      // subfolders on the host.
      std::replace(hostName.begin(), hostName.end(), '\\', '/');
      EXPECT_EQ(ReadFileBytes(target + "/" + hostName), content) << layout << ": " << name;
    }
  }
}

TEST_F(BuilderTest, ExtractKeepsProtectedFilesAndSetsTimes) {
  BuildInstaller();
  struct Case {
    const char* noCopy;
    bool keepsExistingIni;
  } cases[] = {{"ini|", true}, {"txt|", false}, {"", false}};
  for (const Case& c : cases) {
    std::string target = out + "/extract-" + c.noCopy;
    // The file is put there before the extraction, so the run has something to keep or to replace.
    WriteFileAt(target + "/setup.ini", "existing");
    ToolRun run = Run({"extract", installer, "-o", target, "--no-copy", c.noCopy});
    ASSERT_EQ(run.code, 0) << c.noCopy << ": " << run.err;
    EXPECT_EQ(ReadFileBytes(target + "/setup.ini"), c.keepsExistingIni ? "existing" : kSetupIni)
        << c.noCopy;
    // licence.txt is written even with "txt|": the list protects files that already exist, and
    // this one does not.
    EXPECT_EQ(ReadFileBytes(target + "/licence.txt"), "Licence\r\n") << c.noCopy;
    struct stat info;
    ASSERT_EQ(stat((target + "/licence.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, kFixtureTime) << c.noCopy;
  }
}

TEST_F(BuilderTest, ExtractNamesDamagedEntriesAndDoesNotWriteThem) {
  BuildInstaller();
  // The offset is worked out as an argument, so the installer is still sound when it is opened for
  // that.
  FlipByteAt(installer, OffsetInsideEntry(installer, "licence.txt"));
  std::string target = out + "/damaged";
  ToolRun run = Run({"extract", installer, "-o", target});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("licence.txt: damaged, not written"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists(target + "/licence.txt"));
  // One damaged entry makes the exit code 1 but does not stop the others from being written.
  EXPECT_EQ(ReadFileBytes(target + "/setup.ini"), kSetupIni);
}

// A pack that another tool made: the extraction's own rule for names.
TEST_F(BuilderTest, ExtractRefusesNamesWindowsCannotHoldAndWritesTheRest) {
  std::vector<PackWriterEntry> entries;
  for (const char* name : {"NUL.txt", "ok.txt", "sub\\aux.ini", "trail."})
    entries.push_back(FileEntry(name, "x"));
  const std::vector<uint8_t> pack = WritePack(entries, PackWriteOptions());
  WriteFileAt(out + "/unsafe.pck", std::string(pack.begin(), pack.end()));
  const std::string target = out + "/unsafe";
  ToolRun run = Run({"extract", out + "/unsafe.pck", "-o", target});
  EXPECT_EQ(run.code, 1);
  for (const char* line : {"quorvel-pack extract: NUL.txt: not extracted: a device name",
                           "quorvel-pack extract: sub\\aux.ini: not extracted: a device name",
                           "quorvel-pack extract: trail.: not extracted: a name ending in a dot"})
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(target))
    written.push_back(entry.path().lexically_relative(target).string());
  EXPECT_EQ(written, std::vector<std::string>{"ok.txt"});
}

TEST_F(BuilderTest, ReadingCommandsRefuseAFileWithoutPack) {
  WriteFileAt(out + "/plain.exe", ReadFileBytes(stub));
  for (const char* command : {"list", "verify", "extract"}) {
    std::vector<std::string> args = {command, out + "/plain.exe"};
    // Without -o, extract would stop at a usage error and the missing pack would not be reached.
    if (std::string(command) == "extract") args.insert(args.end(), {"-o", out + "/x"});
    ToolRun run = Run(args);
    EXPECT_EQ(run.code, 1) << command;
    EXPECT_NE(run.err.find("holds no sound pack"), std::string::npos) << command << ": " << run.err;
  }
}

}  // namespace
}  // namespace quorvel::pack::testing
