// Integration tests, the text helpers of paths and shortcut names: exact
// replacement, file name and folder part, backslash, trimming and the
// shortcut name taken from StartMenue/Exe. Pure strings; both targets.
#include <gtest/gtest.h>

#include "integration/folders.h"
#include "integration/shortcuts.h"
#include "text/path_text.h"

namespace quorvel {
namespace {

struct ReplaceCase {
  const char *text, *from, *to, *expected;
};

TEST(ReplaceAll, ReplacesEveryExactOccurrenceOnce) {
  const ReplaceCase cases[] = {
      {"Associate '$Extension'?", "$Extension", "*.txt", "Associate '*.txt'?"},
      {"$Extension and $Extension", "$Extension", "*.a", "*.a and *.a"},
      {"$extension stays", "$Extension", "*.a", "$extension stays"},
      {"no marker", "$Extension", "*.a", "no marker"},
      {"", "%System%", "C:\\", ""},
      // Replaced text is not scanned again, so a replacement holding the
      // pattern does not loop or grow.
      {"%A%", "%A%", "%A%%A%", "%A%%A%"},
      {"aaa", "aa", "b", "ba"},
      {"x", "", "y", "x"},
  };
  for (const ReplaceCase& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected) << c.text;
  }
}

struct SplitCase {
  const char *path, *fileName, *folderPart, *unquotedName;
};

TEST(PathParts, SplitAtTheLastSlashOfEitherKind) {
  const SplitCase cases[] = {
      {"C:\\Prog\\tool.exe", "tool.exe", "C:\\Prog\\", "tool.exe"},
      {"bin/tools\\a.exe", "a.exe", "bin/tools\\", "a.exe"},
      {"bin\\tools/a.exe", "a.exe", "bin\\tools/", "a.exe"},
      {"plain.exe", "plain.exe", "", "plain.exe"},
      {"\"C:\\Prog\\q.exe\"", "q.exe\"", "\"C:\\Prog\\", "q.exe"},
      {"\"open.exe", "\"open.exe", "", "open.exe"},
      {"\"", "\"", "", ""},
      {"folder\\", "", "folder\\", ""},
      {"", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(FileNameOf(c.path), c.fileName) << c.path;
    EXPECT_EQ(FolderPartOf(c.path), c.folderPart) << c.path;
    EXPECT_EQ(UnquotedFileNameOf(c.path), c.unquotedName) << c.path;
  }
}

TEST(AddBackslash, AppendsOnlyWhenMissing) {
  EXPECT_EQ(AddBackslash("C:\\Tools"), "C:\\Tools\\");
  EXPECT_EQ(AddBackslash("C:\\Tools\\"), "C:\\Tools\\");
  EXPECT_EQ(AddBackslash("Maker/"), "Maker/\\");
  EXPECT_EQ(AddBackslash(""), "\\");
}

TEST(TrimBlanks, RemovesSpacesAtBothEndsOnly) {
  EXPECT_EQ(TrimBlanks("  Help  "), "Help");
  EXPECT_EQ(TrimBlanks("Home page"), "Home page");
  EXPECT_EQ(TrimBlanks(" Un install"), "Un install");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
}

TEST(ExeLinkName, FileNameWithoutQuotesUpToTheFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"tool.exe", "tool"},
      {"bin\\tools\\viewer.exe", "viewer"},
      {"bin/viewer.exe", "viewer"},
      {"my.tool.v2.exe", "my"},
      {"bin\\my.tool.exe", "my"},
      {"\"bin\\quoted.exe\"", "quoted"},
      {"\"noext\"", "noext"},
      {"noext", "noext"},
      {"bin\\", ""},
  };
  for (const auto& [exe, name] : cases) EXPECT_EQ(ExeLinkName(exe), name) << exe;
}

}  // namespace
}  // namespace quorvel
