// Builder tests: what `quorvel-pack build` makes of a product folder: the
// outer pack behind the stub, setup.pck inside it, the uninstall.dat
// template, language files taken by name, and reproducible output.
#include "build_progress.h"
#include "builder_fixture.h"

namespace quorvel::pack::testing {
namespace {

// Runs the pack tool inside the test process on the fixture's small product folder, then judges
// the result from outside: the installer is reopened as a pack, extracted, or compared byte for
// byte with a second build. A test changes the product, the stub or the environment first and
// builds afterwards, because the tool sees them as they are at the time of the run. setup.pck can
// be opened once the outer pack is extracted, which ExtractInner does itself. The progress line is
// also tested on its own, with times handed in instead of measured.
const uint64_t kFixtureFileTime = FileTimeFromUnix(kFixtureTime, 0);

TEST_F(BuilderTest, OuterPackFollowsTheStubWithTopLevelFilesLanguagesAndSetupPck) {
  BuildInstaller();
  // The stub's own bytes stay where they were; its resources follow them.
  std::string bytes = ReadFileBytes(installer);
  EXPECT_EQ(bytes.substr(kTestFileAlignment, kStubSize - kTestFileAlignment),
            ReadFileBytes(stub).substr(kTestFileAlignment));
  PackReader reader;
  ASSERT_EQ(reader.Open(installer, nullptr), 1);
  pe::PeLayout layout;
  std::vector<pe::Resource> resources;
  ReadProgram(StubPart(installer), &layout, &resources);
  EXPECT_EQ(reader.DataOffset(), layout.rawEnd);
  EXPECT_EQ(EntryNames(reader), (std::vector<std::string>{"deutsch.lng", "english.lng",
                                                          "licence.txt", "setup.ini", "setup.pck"}));
  for (const PackEntry& entry : reader.Entries()) {
    EXPECT_EQ(entry.type, 1u) << entry.name;
    EXPECT_EQ(entry.lastWriteTime, kFixtureFileTime) << entry.name;
    EXPECT_EQ(entry.creationTime, kFixtureFileTime) << entry.name;
    // Integrity: every entry is a checked block, never raw.
    EXPECT_NE(entry.packedSize, entry.unpackedSize) << entry.name;
  }
  ExtractOuter(out + "/outer");
  EXPECT_EQ(ReadFileBytes(out + "/outer/setup.ini"), kSetupIni);
  EXPECT_EQ(ReadFileBytes(out + "/outer/deutsch.lng"), ReadFileBytes(languages + "/deutsch.lng"));
}

// The added names test the sort: an upper-case first letter, a hyphen next to the folder sub, and
// a folder with nothing in it.
TEST_F(BuilderTest, SetupPckHoldsFilesSortedWithFoldersBeforeTheirContents) {
  WriteFileAt(product + "/files/sub-file.txt", "x");
  WriteFileAt(product + "/files/Zeta.txt", "z", kFixtureTime + 60);
  std::filesystem::create_directories(product + "/files/empty");
  // Making a folder, or adding an entry to one, gives it the current time. Both are set back after
  // the last change, or the entry for empty would carry the time of the test run and fail the
  // check below.
  SetModificationTime(product + "/files/empty");
  SetModificationTime(product + "/files");
  BuildInstaller();
  PackReader inner;
  ExtractInner(out + "/inner", &inner);
  // No stub stands before setup.pck, so its data starts at byte 0.
  EXPECT_EQ(inner.DataOffset(), 0u);
  // Bytewise order: "Z" < "e" < "r", and "-" (2D) < "\" (5C).
  EXPECT_EQ(EntryNames(inner),
            (std::vector<std::string>{"Zeta.txt", "empty\\", "readme.txt", "sub-file.txt", "sub\\",
                                      "sub\\data.bin", "uninstall.dat"}));
  for (const PackEntry& entry : inner.Entries()) {
    bool folder = entry.name.back() == '\\';
    EXPECT_EQ(entry.type, folder ? 0u : 1u) << entry.name;
    // uninstall.dat is generated and has no source time of its own. It takes that of Zeta.txt,
    // 1600000060, a minute later than the rest; the current time would make two builds differ.
    uint64_t expected = entry.name == "Zeta.txt" || entry.name == "uninstall.dat"
                            ? FileTimeFromUnix(kFixtureTime + 60, 0)  // the newest source
                            : kFixtureFileTime;
    EXPECT_EQ(entry.lastWriteTime, expected) << entry.name;
  }
  EXPECT_EQ(ReadFileBytes(out + "/inner/sub/data.bin"), std::string(300, '\x07') + "end");
  // No file lies in this folder, so it can come back only from an entry of its own.
  EXPECT_TRUE(std::filesystem::is_directory(out + "/inner/empty"));
}

TEST_F(BuilderTest, UninstallTemplateIsTheCanonicalLogOfTheProduct) {
  BuildInstaller();
  PackReader inner;
  ExtractInner(out + "/inner", &inner);
  // The whole text is compared, so order, spacing and line ends count. Titel becomes ProgName, and
  // the blanks around FixtureMutex in setup.ini are trimmed. NoDelAll and Script, which setup.ini
  // does not set, come out as 0. Folders get no number, so sub\data.bin is F0002, and the log does
  // not list itself.
  EXPECT_EQ(ReadFileBytes(out + "/inner/uninstall.dat"),
            "; uninstall.dat: the uninstall log of Fixture Product\r\n"
            "; written by quorvel-pack\r\n"
            "[Settings]\r\n"
            "ProgName = Fixture Product\r\n"
            "Version = 2.5\r\n"
            "NoDelAll = 0\r\n"
            "MutexString = FixtureMutex\r\n"
            "Script = 0\r\n"
            "[Files]\r\n"
            "F0001 = readme.txt\r\n"
            "F0002 = sub\\data.bin\r\n");
}

TEST_F(BuilderTest, TemplateOfADescriptionWithoutKeysUsesTheInstallersDefaults) {
  // Replaces the fixture's description, so the title, the version and the mutex are all gone.
  WriteFileAt(product + "/setup.ini", "; nothing but a comment\r\n");
  BuildInstaller();
  PackReader inner;
  ExtractInner(out + "/inner", &inner);
  std::string log = ReadFileBytes(out + "/inner/uninstall.dat");
  // The search text spans two lines: Version keeps its key with an empty value, directly below the
  // default name.
  EXPECT_NE(log.find("ProgName = --- unkown ---\r\nVersion = \r\n"), std::string::npos) << log;
}

TEST_F(BuilderTest, AnUninstallLogInFilesIsKeptAsItIs) {
  // The case differs from uninstall.dat on purpose. If the builder compared case, the pack would
  // hold two names that are one file on Windows.
  WriteFileAt(product + "/files/Uninstall.DAT", "[Settings]\r\nProgName = own\r\n");
  BuildInstaller();
  PackReader inner;
  ExtractInner(out + "/inner", &inner);
  // No generated log is added, and the product's spelling is kept; upper-case "U" sorts before
  // "r".
  EXPECT_EQ(EntryNames(inner), (std::vector<std::string>{"Uninstall.DAT", "readme.txt", "sub\\",
                                                         "sub\\data.bin"}));
  EXPECT_EQ(ReadFileBytes(out + "/inner/Uninstall.DAT"), "[Settings]\r\nProgName = own\r\n");
}

TEST_F(BuilderTest, LanguageFilesOfTheProductWinOverTheShippedOnes) {
  // setup.ini says deutsch.lng, so this file is found by ignoring case. Its text "Vor" differs
  // from the shipped "Weiter", which shows below whose file was packed.
  WriteFileAt(product + "/Deutsch.LNG", "[Buttons]\r\nNext = Vor\r\n");
  WriteFileAt(languages + "/french.lng", "unused");
  BuildInstaller();
  PackReader reader;
  ASSERT_EQ(reader.Open(installer, nullptr), 1);
  // The product's own file under its own name; english.lng from the shipped
  // folder; french.lng, which setup.ini does not name, stays out.
  EXPECT_EQ(EntryNames(reader), (std::vector<std::string>{"Deutsch.LNG", "english.lng",
                                                          "licence.txt", "setup.ini", "setup.pck"}));
  ExtractOuter(out + "/outer");
  EXPECT_EQ(ReadFileBytes(out + "/outer/Deutsch.LNG"), "[Buttons]\r\nNext = Vor\r\n");
}

TEST_F(BuilderTest, TheLanguagesOptionNamesTheShippedFolder) {
  std::string other = out + "/other-languages";
  // These texts occur in no other folder, so the extracted file tells which one was used while the
  // environment still points to the default languages.
  WriteFileAt(other + "/deutsch.lng", "other de");
  WriteFileAt(other + "/english.lng", "other en");
  ToolRun run = Run({"build", product, "-o", installer, "--stub", stub, "--languages", other});
  ASSERT_EQ(run.code, 0) << run.err;
  ExtractOuter(out + "/outer");
  EXPECT_EQ(ReadFileBytes(out + "/outer/english.lng"), "other en");
}

// The output's file name is part of the installer (its version
// information names it), so builds that are compared have the same name.
TEST_F(BuilderTest, TheSameInputGivesTheSameBytes) {
  BuildInstaller();
  std::filesystem::create_directories(out + "/again");
  ToolRun again = Build(out + "/again/setup.exe");
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(ReadFileBytes(installer), ReadFileBytes(out + "/again/setup.exe"));
}

// Files are compressed on several threads, the largest first; the pack
// keeps its order and its bytes whatever the thread count, at every kind of
// level (lazy, optimal, optimal with a second pass).
TEST_F(BuilderTest, TheThreadCountDoesNotChangeTheBytes) {
  std::string expected[40];
  for (int i = 0; i < 40; ++i) {
    // Sizes that vary, so that the largest-first order differs from pack order.
    std::string text;
    for (int line = 0; line < (i * 37) % 200 + 1; ++line) {
      text += "line " + std::to_string(line * i) + " of file " + std::to_string(i) + "\r\n";
    }
    expected[i] = text;
    WriteFileAt(product + "/files/many/f" + std::to_string(100 + i) + ".txt", text);
  }
  for (const char* level : {"1", "5", "9"}) {
    SCOPED_TRACE(std::string("level ") + level);
    std::filesystem::create_directories(out + "/j1");
    ToolRun one = Run({"build", product, "-o", out + "/j1/setup.exe", "--stub", stub, "-j", "1",
                       "--level", level});
    ToolRun eight = Run({"build", product, "-o", installer, "--stub", stub, "-j", "8",
                         "--level", level});
    ASSERT_EQ(one.code, 0) << one.err;
    ASSERT_EQ(eight.code, 0) << eight.err;
    EXPECT_EQ(ReadFileBytes(out + "/j1/setup.exe"), ReadFileBytes(installer));
    PackReader inner;
    ExtractInner(out + "/inner" + level, &inner);
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(ReadFileBytes(out + "/inner" + level + "/many/f" + std::to_string(100 + i) + ".txt"),
                expected[i]);
    }
  }
}

// Claims to be a terminal but still collects its output in strings, so a test can read the
// progress line back.
struct TerminalConsole : StringConsole {
  bool ErrIsTerminal() const override { return true; }
};

// A file of more than one 16 MiB stretch is encoded a stretch per thread:
// the installer has the same bytes at -j 1 and -j 8, the file comes back
// whole, and a terminal sees the line move within the file, as each
// stretch is stored.
TEST_F(BuilderTest, AFileOfSeveralStretchesKeepsTheBytesAndMovesTheProgress) {
  std::string large;
  for (size_t line = 0; large.size() < (size_t(33) << 20); ++line) {
    large += "record " + std::to_string(line * 7919 % 100003) + " of the large file\r\n";
  }
  WriteFileAt(product + "/files/large.bin", large);
  std::filesystem::create_directories(out + "/j1");  // the same file name: it is in the installer
  ToolRun one = Run({"build", product, "-o", out + "/j1/setup.exe", "--stub", stub, "-j", "1"});
  ASSERT_EQ(one.code, 0) << one.err;
  TerminalConsole console;
  ASSERT_EQ(RunPackTool({"build", product, "-o", installer, "--stub", stub, "-j", "8"},
                        environment, console),
            0)
      << console.err;
  EXPECT_TRUE(ReadFileBytes(out + "/j1/setup.exe") == ReadFileBytes(installer)) << "-j 1 and -j 8 differ";
  // The first stretch is the first thing stored: the line shows it at once.
  const std::string within = "\rpacking files/large.bin  16.8 of ";
  EXPECT_NE(console.err.find(within), std::string::npos) << console.err;
  PackReader inner;
  ExtractInner(out + "/inner", &inner);
  EXPECT_TRUE(ReadFileBytes(out + "/inner/large.bin") == large) << "large.bin did not come back";
}

TEST_F(BuilderTest, SourceDateEpochCapsLaterTimesOnly) {
  struct Case {
    int64_t epoch;
    int64_t expected;
  } cases[] = {{kFixtureTime - 3600, kFixtureTime - 3600}, {kFixtureTime + 3600, kFixtureTime}};
  for (const Case& c : cases) {
    environment.hasSourceDateEpoch = true;
    environment.sourceDateEpoch = std::to_string(c.epoch);
    std::string output = out + "/epoch" + std::to_string(c.epoch) + "/setup.exe";
    std::filesystem::create_directories(out + "/epoch" + std::to_string(c.epoch));
    ToolRun run = Build(output);
    ASSERT_EQ(run.code, 0) << run.err;
    PackReader reader;
    ASSERT_EQ(reader.Open(output, nullptr), 1);
    for (const PackEntry& entry : reader.Entries()) {
      EXPECT_EQ(entry.lastWriteTime, FileTimeFromUnix(c.expected, 0)) << entry.name;
    }
  }
  // A clamped build does not depend on the files' own later times.
  environment.sourceDateEpoch = std::to_string(kFixtureTime - 3600);
  WriteFileAt(product + "/files/readme.txt", "Read me\r\n", kFixtureTime + 999);
  std::filesystem::create_directories(out + "/touched");
  ToolRun run = Build(out + "/touched/setup.exe");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(out + "/touched/setup.exe"),
            ReadFileBytes(out + "/epoch" + std::to_string(kFixtureTime - 3600) + "/setup.exe"));
}

TEST_F(BuilderTest, TheStubComesFromTheOptionTheVariableOrBesideTheTool) {
  std::string variableStub = out + "/variable-stub.exe";
  WriteFileAt(variableStub, TestProgram("variable stub"));
  environment.stubVariable = variableStub;
  ToolRun run = Run({"build", product, "-o", installer});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(installer).substr(kTestFileAlignment, 13), "variable stub");

  environment.stubVariable.clear();
  WriteFileAt(environment.executableDir + "/setup-stub.exe", TestProgram("beside the tool"));
  run = Run({"build", product, "-o", installer});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(installer).substr(kTestFileAlignment, 15), "beside the tool");
}

// Installed, the tool finds the stub and the languages in share/quorvel/
// beside its bin/; run from its build folder, in the Win32 build folder.
TEST_F(BuilderTest, WithoutOptionsTheStubComesFromTheSharedFilesThenTheBuild) {
  const std::string shared = environment.executableDir.substr(0, environment.executableDir.rfind('/')) +
                             "/share/quorvel";
  WriteFileAt(shared + "/setup-stub.exe", TestProgram("shared"));
  WriteFileAt(out + "/built-stub.exe", TestProgram("built!"));
  environment.builtStubPath = out + "/built-stub.exe";
  struct Case {
    bool removeShared;  // before the build
    std::string marker;
  } cases[] = {{false, "shared"}, {true, "built!"}};
  for (const Case& c : cases) {
    if (c.removeShared) std::filesystem::remove(shared + "/setup-stub.exe");
    EXPECT_NE(Run({"--help"}).out.find("found here: stub " +
                                       (c.marker == "shared" ? shared + "/setup-stub.exe"
                                                             : environment.builtStubPath)),
              std::string::npos);
    ToolRun run = Run({"build", product, "-o", installer});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(installer).substr(kTestFileAlignment, 6), c.marker);
  }
  environment.builtStubPath = out + "/no-such-stub.exe";
  ToolRun run = Run({"build", product, "-o", installer});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("no setup stub"), std::string::npos) << run.err;

  // The shared languages/ win over the compiled-in folder.
  WriteFileAt(shared + "/languages/deutsch.lng", "[Buttons]\r\nNext = Geteilt\r\n");
  WriteFileAt(shared + "/languages/english.lng", "[Buttons]\r\nNext = Shared\r\n");
  EXPECT_EQ(ResolveLanguagesDir("", environment), shared + "/languages");
}

TEST_F(BuilderTest, SummaryNamesFilesAndBytes) {
  ToolRun run = Build(installer);
  ASSERT_EQ(run.code, 0) << run.err;
  uint64_t bytesIn = 0;
  for (const std::string& file : {product + "/setup.ini", product + "/licence.txt",
                                  product + "/files/readme.txt", product + "/files/sub/data.bin",
                                  languages + "/deutsch.lng", languages + "/english.lng"}) {
    bytesIn += std::filesystem::file_size(file);
  }
  uint64_t installerBytes = std::filesystem::file_size(installer);
  uint64_t packBytes = installerBytes - StubPart(installer).size();
  EXPECT_NE(run.out.find(": 6 files, " + std::to_string(bytesIn) + " bytes in, " +
                         std::to_string(packBytes) + " bytes packed ("),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(std::to_string(installerBytes) + " bytes with the stub"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");  // no terminal: no progress line
  // The ratio is taken over the files and what the builder adds to them
  // (here the uninstall log), which a small product's files alone undercount.
  PackReader inner;
  ExtractInner(out + "/inner", &inner);
  const uint64_t added = std::filesystem::file_size(out + "/inner/uninstall.dat");
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, " bytes packed (%.1f%% of them and the %llu bytes",
                100.0 * double(packBytes) / double(bytesIn + added),
                static_cast<unsigned long long>(added));
  EXPECT_NE(run.out.find(ratio), std::string::npos) << run.out;
}

TEST_F(BuilderTest, ATerminalSeesProgressThatIsClearedBeforeTheSummary) {
  TerminalConsole console;
  // Run would use a plain StringConsole, so the tool is called directly here.
  ASSERT_EQ(RunPackTool({"build", product, "-o", installer, "--stub", stub}, environment, console),
            0)
      << console.err;
  // After files/readme.txt the pack waits for files/sub/data.bin.
  EXPECT_EQ(console.err.find("\rpacking files/sub/data.bin  0.0 of 0.0 MB"), 0u) << console.err;
  // The last thing on the terminal's line is the clearing, so the summary starts clean.
  size_t last = console.err.rfind('\r');
  ASSERT_NE(last, std::string::npos);
  // Starts just after the last carriage return but one. The first character that is not a blank
  // must be the final return, so only blanks lie between the two.
  EXPECT_EQ(console.err.find_first_not_of(' ', console.err.rfind('\r', last - 1) + 1), last);
  EXPECT_NE(console.out.find(" bytes packed ("), std::string::npos);
}

TEST_F(BuilderTest, QuietBuildsSayNothingButWarningsAndErrors) {
  TerminalConsole console;
  ASSERT_EQ(RunPackTool({"build", product, "-o", installer, "--stub", stub, "--quiet"}, environment,
                        console),
            0);
  EXPECT_EQ(console.err, "");
  EXPECT_EQ(console.out, "");
  EXPECT_TRUE(Exists(installer));
  // Without its stub the build must fail, and the message must get through --quiet. The console
  // was still empty after the first run, so the text comes from the second.
  std::filesystem::remove(stub);
  EXPECT_EQ(RunPackTool({"build", product, "-o", installer, "--stub", stub, "--quiet"}, environment,
                        console),
            1);
  EXPECT_NE(console.err.find("quorvel-pack build: "), std::string::npos);
}

TEST(BuildProgressTest, LineNamesTheFileTheBytesAndTheTimeLeft) {
  // 25 MB in 10 seconds is 2.5 MB a second, so the other 75 MB take 30 seconds. A megabyte here is
  // 1,000,000 bytes.
  EXPECT_EQ(BuildProgress::Line("files/a.bin", 25000000, 100000000, 10.0),
            "packing files/a.bin  25.0 of 100.0 MB, 0:30 left");
  // No bytes in no time give no speed to reckon with, so the time left is omitted.
  EXPECT_EQ(BuildProgress::Line("setup.ini", 0, 5000000, 0.0), "packing setup.ini  0.0 of 5.0 MB");
  const std::string longName = "files/" + std::string(100, 'd') + "/the-file.dll";
  const std::string line = BuildProgress::Line(longName, 1000000, 2000000, 3.0);
  // 79 characters fit an 80-column terminal without wrapping; a carriage return could not go back
  // over a wrapped line.
  EXPECT_LE(line.size(), 79u);
  // The name loses its front, so the file's own name and the figures stay readable.
  EXPECT_EQ(line.rfind("packing ...ddd", 0), 0u) << line;
  const std::string end = "/the-file.dll  1.0 of 2.0 MB, 0:03 left";
  EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
}

TEST(BuildProgressTest, RedrawsAtMostTenTimesASecond) {
  TerminalConsole console;
  BuildProgress progress(console, 3000);
  // The times are passed in as offsets from one start, so the test need not sleep.
  const auto start = BuildProgress::Clock::now();
  progress.FileStored(1000, "b", start);
  progress.FileStored(1000, "c", start + std::chrono::milliseconds(50));
  // A drawing writes one carriage return, so counting them counts drawings. The call at 50 ms came
  // too soon and drew nothing.
  EXPECT_EQ(std::count(console.err.begin(), console.err.end(), '\r'), 1);
  // 150 ms after the last drawing is past the tenth of a second, so the line is drawn again, now
  // with d; c was skipped.
  progress.FileStored(500, "d", start + std::chrono::milliseconds(150));
  EXPECT_EQ(std::count(console.err.begin(), console.err.end(), '\r'), 2);
  EXPECT_NE(console.err.find("packing d  0.0 of 0.0 MB"), std::string::npos) << console.err;
  // An empty name means that no file follows. Nothing is drawn, though 250 ms have passed.
  progress.FileStored(500, "", start + std::chrono::milliseconds(400));  // the last: nothing new
  EXPECT_EQ(std::count(console.err.begin(), console.err.end(), '\r'), 2);
  progress.Clear();
  EXPECT_EQ(console.err.substr(console.err.size() - 1), "\r");
}

// A large file's stretches move the line under the same limit: the bytes
// of the files before it, and of the file so far.
TEST(BuildProgressTest, StretchesOfAFileMoveTheLineAtMostTenTimesASecond) {
  TerminalConsole console;
  BuildProgress progress(console, 100000000);
  const auto start = BuildProgress::Clock::now();
  struct Step {
    int atMs;
    uint64_t bytes;  // of the large file so far; 0: the small file before it is stored
    const char* shown;  // the line's start, or null when no redraw is due
  } steps[] = {
      {0, 0, "\rpacking big.bin  5.0 of 100.0 MB"},
      {40, 16000000, nullptr},
      {120, 32000000, "\rpacking big.bin  37.0 of 100.0 MB"},
      {180, 48000000, nullptr},
      {219, 64000000, nullptr},
      {220, 80000000, "\rpacking big.bin  85.0 of 100.0 MB"},
  };
  size_t redraws = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.atMs);
    const size_t before = console.err.size();
    const auto now = start + std::chrono::milliseconds(step.atMs);
    if (step.bytes == 0) {
      progress.FileStored(5000000, "big.bin", now);
    } else {
      progress.PartStored(step.bytes, "big.bin", now);
    }
    if (step.shown != nullptr) ++redraws;
    EXPECT_EQ(size_t(std::count(console.err.begin(), console.err.end(), '\r')), redraws);
    if (step.shown != nullptr) {
      EXPECT_EQ(console.err.find(step.shown, before), before) << console.err;
    }
  }
}

}  // namespace
}  // namespace quorvel::pack::testing
