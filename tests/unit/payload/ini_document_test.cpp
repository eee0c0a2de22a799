// Payload tests: IniDocument as the installer reads and rewrites its text
// files. Tables of file contents with the values they read, and of edits
// with the exact bytes written back.
#include "payload/ini_document.h"

#include <gtest/gtest.h>

#include "pack_test_files.h"

namespace quorvel {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

// Runs IniDocument and the process-wide Ini functions against real files in a scratch folder and
// compares the values read and the exact bytes left on disk. The table tests share one path: write
// the file, open it, select a group, read or edit, close, then read the file back. Edits live in
// memory until Close, the destructor or the opening of another file, so the bytes of a rewrite are
// compared after one of these. A file that cannot be read shows up as the text "<missing>", which
// the edit table also uses for a file that does not exist.
const std::string kBom = "\xEF\xBB\xBF";

class IniTest : public ::testing::Test {
 protected:
  std::string Path() const { return scratch_ / "test.ini"; }
  // A failed ASSERT returns from this helper alone; the calling test goes on with its next line.
  void Write(const std::string& content) { ASSERT_TRUE(WriteWholeFile(Path(), BytesOf(content))); }
  // One string comparison covers both content and absence: an empty file gives "", a file that is
  // not there gives "<missing>".
  std::string Read() const {
    Bytes bytes;
    if (!ReadWholeFile(Path(), &bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
  }
  ScratchFolder scratch_;
};

struct ReadCase {
  std::string content;
  std::string group;  // selected before the read; "-" reads without selecting
  std::string key;
  std::string expected;  // "<default>" when the default must come back
};

class IniReadTest : public IniTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadTest, ReadsTheValue) {
  const ReadCase& c = GetParam();
  Write(c.content);
  IniDocument ini;
  ASSERT_NE(ini.Open(Path()), 0);
  if (c.group != "-") ini.SelectGroup(c.group.c_str());
  EXPECT_EQ(ini.ReadString(c.key.c_str(), "<default>"), c.expected);
  ini.Close();
  EXPECT_EQ(Read(), c.content);  // reading never writes
}

// Group and key names match without regard to case, and the first match wins: k=1 before k=2 reads
// 1, and a key that stands only under a second [G] is not found. Blanks inside the brackets belong
// to the group name, text after the closing bracket does not. In a file with a mark, one bad or
// unrepresentable character empties the whole value: the euro sign has no place in ISO 8859-1, and
// C3 before "(" lacks its second byte. A lone C3 at the very end of the file is dropped instead,
// so "ab" remains.
INSTANTIATE_TEST_SUITE_P(
    Lines, IniReadTest,
    ::testing::Values(
        ReadCase{"[G]\r\nKey=Value\r\n", "G", "Key", "Value"},
        ReadCase{"[G]\r\nKey = Value\r\n", "G", "Key", "Value"},
        ReadCase{"[G]\r\n \t Key\t=\tValue \t \r\n", "G", "Key", "Value"},
        ReadCase{"[G]\r\nkey = a = b\r\n", "G", "key", "a = b"},
        ReadCase{"[G]\r\nkey = x ; note\r\n", "G", "key", "x ; note"},
        ReadCase{"[G]\r\nkey = \"quoted\"\r\n", "G", "key", "\"quoted\""},
        ReadCase{"[ Settings ]\r\nk=1\r\n", "Settings", "k", "<default>"},
        ReadCase{"[ Settings ]\r\nk=1\r\n", " Settings ", "k", "1"},
        ReadCase{"[Settings] extra\r\nk=1\r\n", "Settings", "k", "1"},
        ReadCase{"[settings]\r\nPROGEXE = x\r\n", "Settings", "ProgExe", "x"},
        ReadCase{"[G\r\nk=1\r\n", "G", "k", "1"},
        ReadCase{"[G]\r\nk=1\r\nk=2\r\n", "G", "k", "1"},
        ReadCase{"[G]\r\na=1\r\n[G]\r\nb=2\r\n", "G", "b", "<default>"},
        ReadCase{"[G]\r\nflag\r\nnext=2\r\n", "G", "flag", ""},
        ReadCase{"[G]\r\nflag\r\nnext=2\r\n", "G", "next", "2"},
        ReadCase{"[G]\r\nempty=\r\n", "G", "empty", ""},
        ReadCase{"[G]\r\n=v\r\n", "G", "", "v"},
        ReadCase{"[G]\r\n#k=1\r\n", "G", "#k", "1"},
        ReadCase{"[G]\r\n;k=1\r\n", "G", ";k", "<default>"},
        ReadCase{"[G]\r\n;k=1\r\n", "G", "k", "<default>"},
        ReadCase{"[G]\nk=1\rj=2", "G", "j", "2"},
        ReadCase{"[G]\r\n\r\n\n\r\n   \r\nk=1", "G", "k", "1"},
        ReadCase{"top=1\r\n[G]\r\nk=2\r\n", "-", "top", "1"},
        ReadCase{"top=1\r\n[G]\r\nk=2\r\n", "", "top", "1"},
        ReadCase{"top=1\r\n[G]\r\nk=2\r\n", "G", "top", "<default>"},
        ReadCase{"top=1\r\n[G]\r\nk=2\r\n", "-", "k", "<default>"},
        ReadCase{"[G]\r\nk=1\r\n", "Missing", "k", "<default>"},
        ReadCase{"", "G", "k", "<default>"},
        // UTF-8 mode: values come back as ISO 8859-1.
        ReadCase{kBom + "[G]\r\nk=caf\xC3\xA9\r\n", "G", "k", "caf\xE9"},
        ReadCase{kBom + "[\xC3\xA9t\xC3\xA9]\r\nk=1\r\n", "\xE9t\xE9", "k", "1"},
        ReadCase{kBom + "[G]\r\n\xC3\xBC=1\r\n", "G", "\xFC", "1"},
        ReadCase{kBom + "[G]\r\nk=\xE2\x82\xAC 5\r\n", "G", "k", ""},
        ReadCase{kBom + "[G]\r\nk=a\xC3(\r\n", "G", "k", ""},
        ReadCase{kBom + "[G]\r\nk=\xC0\xA1\r\n", "G", "k", ""},
        ReadCase{kBom + "[G]\r\nk=ab\xC3", "G", "k", "ab"},
        ReadCase{kBom + "[G]\r\nk= x \xC3\xA9  ", "G", "k", "x \xE9"},
        // Without a mark the bytes are 8-bit text as they stand.
        ReadCase{"[G]\r\nk=caf\xC3\xA9\r\n", "G", "k", "caf\xC3\xA9"}));

struct NumberCase {
  std::string value;
  int32_t expected;
};

class IniNumberTest : public IniTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(IniNumberTest, ReadsADecimalPrefix) {
  // The value goes straight after "=", so the row with "" tests a key that is present but has
  // nothing to read, and expects 0.
  Write("[G]\r\nn=" + GetParam().value + "\r\n");
  IniDocument ini;
  ASSERT_NE(ini.Open(Path()), 0);
  ASSERT_EQ(ini.SelectGroup("G"), 1);
  // The default 99 differs from each expected value in the table, so "abc" giving 0 shows that a
  // present key does not fall back to the default.
  EXPECT_EQ(ini.ReadNumber("n", 99), GetParam().expected);
  EXPECT_EQ(ini.ReadNumber("absent", 99), 99);
}

// Reading stops at the first character that does not fit: "0x10" gives 0, and so does "- 7", where
// a blank parts the sign from the digit. Values beyond 32 bits stop at the limit, so 99999999999
// reads as 2147483647.
INSTANTIATE_TEST_SUITE_P(Values, IniNumberTest,
                         ::testing::Values(NumberCase{" 42", 42}, NumberCase{"+42", 42},
                                           NumberCase{"-7", -7}, NumberCase{"42abc", 42},
                                           NumberCase{"abc", 0}, NumberCase{"0x10", 0},
                                           NumberCase{"", 0}, NumberCase{"007", 7},
                                           NumberCase{"- 7", 0}, NumberCase{"256", 256},
                                           NumberCase{"2147483647", 2147483647},
                                           NumberCase{"-2147483648", INT32_MIN},
                                           NumberCase{"99999999999", INT32_MAX},
                                           NumberCase{"-99999999999", INT32_MIN}));

// One call on the open document. The name is a group for Select and a key for the other three; the
// value has a default so that Select and Read steps can leave it out.
struct Step {
  enum Op { Select, Write, WriteNumber, Read } op;
  std::string name;
  std::string value = "";
};

struct EditCase {
  const char* name;
  std::string before;  // "<missing>": no file
  std::vector<Step> steps;
  std::string after;
};

class IniEditTest : public IniTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(IniEditTest, WritesTheFileBackExactly) {
  const EditCase& c = GetParam();
  if (c.before != "<missing>") Write(c.before);
  IniDocument ini;
  EXPECT_EQ(ini.Open(Path()) != 0, c.before != "<missing>");
  for (const Step& step : c.steps) {
    switch (step.op) {
      case Step::Select: ini.SelectGroup(step.name.c_str()); break;
      case Step::Write: ini.WriteString(step.name.c_str(), step.value); break;
      case Step::WriteNumber: ini.WriteNumber(step.name.c_str(), std::stoi(step.value)); break;
      case Step::Read: ini.ReadString(step.name.c_str()); break;
    }
  }
  EXPECT_EQ(Read(), c.before);  // nothing reaches the disk before Close
  ini.Close();
  EXPECT_EQ(Read(), c.after);
}

// One edit puts the whole file into a fixed form: blanks around "=", no empty lines, nothing after
// a group's closing bracket, " = " added to a bare key, and a blank after ";" where there was
// none. Blanks at the end of a value survive, although a read trims them. A group that was
// selected but not found is added at the end with its first write, so selecting and reading alone
// change nothing. The rows with kBom rely on it being defined above, because objects in one source
// file are initialised in order.
const EditCase kEdits[] = {
    {"MissingFileIsCreated", "<missing>", {{Step::Select, "G"}, {Step::Write, "A", "1"}}, "[G]\r\nA = 1\r\n"},
    {"MissingFileOnlyReadStaysMissing", "<missing>", {{Step::Select, "G"}, {Step::Read, "A"}}, "<missing>"},
    {"EmptyFileOnlyReadStaysEmpty", "", {{Step::Select, "G"}, {Step::Read, "A"}, {Step::Select, ""}}, ""},
    {"NewKeyGoesBeforeTheNextGroup", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n",
     {{Step::Select, "A"}, {Step::Write, "z", "3"}}, "[A]\r\nx = 1\r\nz = 3\r\n[B]\r\ny = 2\r\n"},
    {"NewKeyAfterTheGroupsLastEntryEvenAComment", "[A]\r\nx=1\r\n;c\r\n[B]\r\n",
     {{Step::Select, "A"}, {Step::Write, "z", "3"}}, "[A]\r\nx = 1\r\n; c\r\nz = 3\r\n[B]\r\n"},
    {"MissingGroupIsAppendedWithItsKeysInOrder", "[A]\r\nx=1\r\n",
     {{Step::Select, "New"}, {Step::Write, "k1", "a"}, {Step::Write, "k2", "b"}},
     "[A]\r\nx = 1\r\n[New]\r\nk1 = a\r\nk2 = b\r\n"},
    {"MissingGroupOnlyReadLeavesTheFileAlone", "[A]\r\nx=1\r\n",
     {{Step::Select, "New"}, {Step::Read, "k1"}}, "[A]\r\nx=1\r\n"},
    {"ExistingKeyReplacedInPlaceWithTheCallersName", "[G]\r\nk=1\r\nother=2\r\nk=3\r\n",
     {{Step::Select, "G"}, {Step::Write, "K", "9"}}, "[G]\r\nK = 9\r\nother = 2\r\nk = 3\r\n"},
    {"TopKeyGoesBeforeTheFirstGroup", "a=1\r\n[G]\r\nb=2\r\n",
     {{Step::Write, "c", "3"}}, "a = 1\r\nc = 3\r\n[G]\r\nb = 2\r\n"},
    {"TopKeyOfAFileThatBeginsWithAGroup", "[G]\r\nb=2\r\n",
     {{Step::Select, "G"}, {Step::Select, ""}, {Step::Write, "c", "3"}}, "c = 3\r\n[G]\r\nb = 2\r\n"},
    {"CanonicalRewrite", "  k=v  \r\n\r\n\r\n;c\r\n;  two\r\n[G] extra\r\n\tflag\r\n[ H ]\r\n",
     {{Step::Select, "G"}, {Step::Write, "n", ""}},
     "k = v  \r\n; c\r\n;  two\r\n[G]\r\nflag = \r\nn = \r\n[ H ]\r\n"},
    {"NumbersAsSignedDecimal", "[G]\r\n",
     {{Step::Select, "G"}, {Step::WriteNumber, "neg", "-7"}, {Step::WriteNumber, "zero", "0"}},
     "[G]\r\nneg = -7\r\nzero = 0\r\n"},
    {"WriteIntoTheFirstOfTwoGroupsOfTheSameName", "[G]\r\na=1\r\n[G]\r\nb=2\r\n",
     {{Step::Select, "G"}, {Step::Write, "b", "3"}}, "[G]\r\na = 1\r\nb = 3\r\n[G]\r\nb = 2\r\n"},
    {"ByteOrderMarkKeptWithAnEmptyFirstLine", kBom + "[G]\r\nA=\xC3\xA9\r\n",
     {{Step::Select, "G"}, {Step::Write, "B", "\xFC"}},
     kBom + "\r\n[G]\r\nA = \xC3\xA9\r\nB = \xC3\xBC\r\n"},
    {"ByteOrderMarkNewGroupAndKeyConverted", kBom,
     {{Step::Select, "\xC4"}, {Step::Write, "\xE9", "\xFF"}}, kBom + "\r\n[\xC3\x84]\r\n\xC3\xA9 = \xC3\xBF\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Edits, IniEditTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           // GoogleTest takes letters, digits and underscores here and needs each
                           // name once per table.
                           return std::string(info.param.name);
                         });

// The listing for tools: line numbers as an editor counts them (CR LF, CR
// and LF each end a line; empty lines count), values as a read gives them.
TEST_F(IniTest, LinesCarryTheirNumbersAndReadValues) {
  Write(kBom + "; note\r\n\r\n[G]\rKey =  caf\xC3\xA9  \n\n\n  Other\r\n");
  IniDocument ini;
  ASSERT_NE(ini.Open(Path()), 0);
  const std::vector<IniLine> lines = ini.Lines();
  // Empty lines move the count on but give no item of their own, so seven lines yield four.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].kind, IniLine::Kind::Comment);
  EXPECT_EQ(lines[0].line, 1u);
  EXPECT_EQ(lines[1].kind, IniLine::Kind::Group);
  EXPECT_EQ(lines[1].name, "G");
  EXPECT_EQ(lines[1].line, 3u);
  EXPECT_EQ(lines[2].name, "Key");
  EXPECT_EQ(lines[2].value, "caf\xE9");
  EXPECT_EQ(lines[2].line, 4u);
  EXPECT_EQ(lines[3].name, "Other");
  EXPECT_EQ(lines[3].value, "");
  EXPECT_EQ(lines[3].line, 7u);
  ini.SelectGroup("G");
  ini.WriteString("New", "1");
  // The new key follows Other as the last entry of its group, hence index 4. Numbers start at 1,
  // so 0 can stand for an entry that has no line in the file.
  EXPECT_EQ(ini.Lines()[4].line, 0u);  // written since
}

// A second rewrite must give the same bytes as the first. That covers the empty line after the
// mark, which must not be added again each time, and the conversion from UTF-8 to 8-bit text and
// back.
TEST_F(IniTest, RewrittenUtf8FileReadsBackTheSame) {
  Write(kBom + "[G]\r\nA=caf\xC3\xA9\r\n;note\r\n");
  {
    IniDocument ini;
    ASSERT_NE(ini.Open(Path()), 0);
    ASSERT_EQ(ini.SelectGroup("G"), 1);
    ini.WriteString("B", "\xE0 la");
  }  // the destructor writes back
  const std::string once = Read();
  IniDocument ini;
  ASSERT_NE(ini.Open(Path()), 0);
  ASSERT_EQ(ini.SelectGroup("G"), 1);
  EXPECT_EQ(ini.ReadString("A"), "caf\xE9");
  EXPECT_EQ(ini.ReadString("B"), "\xE0 la");
  // Writing the value it already has still puts the file through a write and a read of all its
  // entries before the comparison.
  ini.WriteString("A", "caf\xE9");
  ini.Close();
  EXPECT_EQ(Read(), once);
}

TEST_F(IniTest, PendingGroupHidesTheCurrentGroupUntilReselected) {
  Write("[G]\r\nk=1\r\n");
  IniDocument ini;
  ASSERT_NE(ini.Open(Path()), 0);
  EXPECT_EQ(ini.SelectGroup("G"), 1);
  // Returns 0 and makes "Missing" the selected group without adding it; reads now give defaults
  // instead of finding k in [G].
  EXPECT_EQ(ini.SelectGroup("Missing"), 0);
  EXPECT_EQ(ini.ReadString("k", "d"), "d");
  EXPECT_EQ(ini.ReadNumber("k", 5), 5);
  EXPECT_EQ(ini.SelectGroup("g"), 1);
  EXPECT_EQ(ini.ReadString("k", "d"), "1");
}

// Without a successful or failed Open there is no path to write to, so the calls must do nothing,
// and Close must not create a file.
TEST_F(IniTest, ClosedDocumentReadsDefaultsAndIgnoresWrites) {
  IniDocument ini;
  EXPECT_EQ(ini.SelectGroup(""), 0);
  EXPECT_EQ(ini.ReadString("k", "d"), "d");
  ini.WriteString("k", "v");
  ini.Close();
  EXPECT_EQ(Read(), "<missing>");
}

// The Ini functions share one document for the whole process, so the order of calls matters: each
// open ends the previous file, and each read or write goes to the file opened last.
TEST_F(IniTest, ProcessDocumentWritesBackWhenAnotherFileIsOpened) {
  const std::string other = scratch_ / "other.ini";
  ASSERT_TRUE(WriteWholeFile(other, BytesOf("[O]\r\nk=o\r\n")));
  EXPECT_EQ(IniOpen(Path()), 0);
  IniSelectGroup("G");
  IniWriteNumber("N", 12);
  EXPECT_NE(IniOpen(other), 0);  // closes the first with write-back
  EXPECT_EQ(Read(), "[G]\r\nN = 12\r\n");
  IniSelectGroup("O");
  EXPECT_EQ(IniReadString("k"), "o");
  EXPECT_EQ(IniReadNumber("missing", -3), -3);
  IniWriteString("k", "new");
  // Also leaves the shared document closed, so that no edit is still pending when the scratch
  // folder goes away.
  IniClose();
  Bytes bytes;
  ASSERT_TRUE(ReadWholeFile(other, &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[O]\r\nk = new\r\n");
  EXPECT_EQ(IniReadString("k", "gone"), "gone");
}

// The rewrite drops five empty lines (10 bytes) and adds two blanks around "=", which makes it 8
// bytes shorter. If the old length were kept, the last 8 old bytes would remain behind the new
// text.
TEST_F(IniTest, ShorterRewriteCutsTheFileAtItsEnd) {
  Write("[G]\r\nk=1\r\n; a long comment that the rewrite keeps\r\n\r\n\r\n\r\n\r\n\r\n");
  IniDocument ini;
  ASSERT_NE(ini.Open(Path()), 0);
  ini.SelectGroup("G");
  ini.WriteString("k", "2");
  ini.Close();
  EXPECT_EQ(Read(), "[G]\r\nk = 2\r\n; a long comment that the rewrite keeps\r\n");
}

}  // namespace
}  // namespace quorvel
