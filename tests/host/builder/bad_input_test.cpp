// Builder tests: every kind of bad input ends the build with a clear error
// (exit 1) and leaves nothing in the output folder, not even a partial file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "builder_fixture.h"

namespace quorvel::pack::testing {
namespace {

// Runs the builder once per table row, each time on a fixture damaged in one way. A row's function
// changes the product folder, the fixture's environment, the output path or the stub option. Only
// then does the test put the command line together, so changes to the two strings reach it. One
// shared set of checks follows, so a new case needs only a new row.
struct BadInput {
  const char* name;
  // Spoils the fixture; may change the output path or the stub option.
  void (*spoil)(BuilderTest& test, std::string* output, std::string* stubOption);
  // Matched as a case-sensitive substring of the error output, so rewording a builder error means
  // changing its row too.
  const char* message;  // a part of the error text
};

// The leading :: is needed: inside quorvel::pack::testing, a plain testing:: would find that
// namespace instead of GoogleTest's.
class BadInputTest : public BuilderTest, public ::testing::WithParamInterface<BadInput> {};

const BadInput kBadInputs[] = {
    {"MissingSetupIni",
     [](BuilderTest& t, std::string*, std::string*) {
       std::filesystem::remove(t.product + "/setup.ini");
     },
     "has no setup.ini"},
    {"MissingFilesFolder",
     [](BuilderTest& t, std::string*, std::string*) {
       std::filesystem::remove_all(t.product + "/files");
     },
     "has no files/ folder"},
    {"MissingProductFolder",
     [](BuilderTest& t, std::string*, std::string*) {
       std::filesystem::remove_all(t.product);
     },
     "does not exist"},
    {"UnreadableFile",
     [](BuilderTest& t, std::string*, std::string*) {
       // Tests may run as root, which reads any file: a dangling link cannot be read by anyone.
       symlink("/nonexistent/quorvel", (t.product + "/files/gone.txt").c_str());
     },
     "cannot read"},
    {"FileOf4GiB",
     [](BuilderTest& t, std::string*, std::string*) {
       std::string path = t.product + "/files/huge.bin";
       int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
       // Exactly 4294967296 bytes, one more than 32 bits can hold. The off_t cast comes before the
       // shift because shifting a 32-bit int by 32 is undefined.
       ASSERT_EQ(ftruncate(fd, off_t(1) << 32), 0);  // sparse: takes no space
       close(fd);
     },
     "4 GiB or larger"},
    {"NameOutsideTheCodePage",
     [](BuilderTest& t, std::string*, std::string*) {
       WriteFileAt(t.product + "/files/\xE6\x97\xA5\xE6\x9C\xAC.txt", "x");
     },
     "files/\xE6\x97\xA5\xE6\x9C\xAC.txt: the name holds the character U+65E5, which code page 1252 cannot hold"},
    {"NameNotUtf8",
     [](BuilderTest& t, std::string*, std::string*) {
       // The byte FF never occurs in valid UTF-8, so this name fails in decoding, unlike the row
       // above, whose name decodes well.
       WriteFileAt(t.product + "/files/sub/\xFF.txt", "x");
     },
     "not UTF-8"},
    {"NameWithBackslash",
     [](BuilderTest& t, std::string*, std::string*) {
       // On the POSIX host a backslash is an ordinary character, so this makes one file, not a
       // folder with a file in it.
       WriteFileAt(t.product + "/files/a\\b.txt", "x");
     },
     "cannot have"},
    // Names Windows opens as a device or cuts, in files/ and at the top.
    {"DeviceNameInFiles",
     [](BuilderTest& t, std::string*, std::string*) {
       WriteFileAt(t.product + "/files/sub/Aux.ini", "x");
     },
     "files/sub/Aux.ini: Windows cannot hold this name as written: a device name"},
    {"TrailingDotAtTheTop",
     [](BuilderTest& t, std::string*, std::string*) { WriteFileAt(t.product + "/notes.", "x"); },
     "/notes.: Windows cannot hold this name as written: a name ending in a dot"},
    {"TrailingBlankFolderInFiles",
     [](BuilderTest& t, std::string*, std::string*) {
       WriteFileAt(t.product + "/files/docs /a.txt", "x");
     },
     "files/docs : Windows cannot hold this name as written: a name ending in a dot or a blank"},
    {"FifoInFiles",
     [](BuilderTest& t, std::string*, std::string*) {
       // A blocking open of a FIFO for reading waits for a writer, and none comes here, so the
       // entry has to be refused by its type.
       mkfifo((t.product + "/files/pipe").c_str(), 0644);
     },
     "neither a file nor a folder"},
    {"LinkToAFolderInFiles",
     [](BuilderTest& t, std::string*, std::string*) {
       std::string files = t.product + "/files";
       // The link points to its own parent, so a walk that followed it would descend through
       // loop/loop/... again and again.
       symlink(files.c_str(), (files + "/loop").c_str());
     },
     "link to a folder"},
    {"SetupPckInTheProduct",
     [](BuilderTest& t, std::string*, std::string*) {
       // Upper case on purpose: the name must be refused whatever its case, even on a
       // case-sensitive host.
       WriteFileAt(t.product + "/SETUP.PCK", "x");
     },
     "makes it from files/"},
    {"LanguageFoundNowhere",
     [](BuilderTest& t, std::string*, std::string*) {
       WriteFileAt(t.product + "/setup.ini",
                   "[Settings]\r\nLanguage = english.lng#9|klingon.lng#99|\r\n");
     },
     "\"klingon.lng\" named in setup.ini"},
    {"LanguageNameWithAPath",
     [](BuilderTest& t, std::string*, std::string*) {
       WriteFileAt(t.product + "/setup.ini",
                   "[Settings]\r\nLanguage = ..\\deutsch.lng#7|\r\n");
     },
     "not a plain file name"},
    {"OutputInsideTheProduct",
     [](BuilderTest& t, std::string* output, std::string*) {
       *output = t.product + "/files/setup.exe";
     },
     "inside the product folder"},
    {"OutputFolderMissing",
     [](BuilderTest& t, std::string* output, std::string*) {
       *output = t.out + "/no/such/setup.exe";
     },
     "does not exist"},
    {"NoStubAnywhere",
     [](BuilderTest&, std::string*, std::string* stubOption) { stubOption->clear(); },
     "no setup stub"},
    {"StubMissing",
     [](BuilderTest& t, std::string*, std::string* stubOption) {
       *stubOption = t.out + "/missing-stub.exe";
     },
     "cannot read"},
    {"InvalidSourceDateEpoch",
     [](BuilderTest& t, std::string*, std::string*) {
       t.environment.hasSourceDateEpoch = true;
       t.environment.sourceDateEpoch = "yesterday";
     },
     "SOURCE_DATE_EPOCH"},
};

TEST_P(BadInputTest, FailsClearlyAndWritesNothing) {
  std::string output = installer;
  std::string stubOption = stub;
  GetParam().spoil(*this, &output, &stubOption);
  std::vector<std::string> args = {"build", product, "-o", output};
  // An empty option leaves --stub out altogether, which is how NoStubAnywhere differs from a wrong
  // path.
  if (!stubOption.empty()) args.insert(args.end(), {"--stub", stubOption});
  ToolRun run = Run(args);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // Not covered by the next check: OutputInsideTheProduct points outside the output folder.
  EXPECT_FALSE(Exists(output));
  // Holds only while no row puts files of its own into this folder.
  EXPECT_TRUE(std::filesystem::is_empty(out)) << "a temporary file was left behind";
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                           // Becomes the end of the test's name, as in
                           // Cases/BadInputTest.FailsClearlyAndWritesNothing/MissingSetupIni, so
                           // row names must be unique and free of spaces and punctuation.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvel::pack::testing
