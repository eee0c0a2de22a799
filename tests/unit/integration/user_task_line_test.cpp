// Integration tests, the user-task line: fields split at "|", the numbers
// in 8 and 16 bits, shortcut names, and each type's macro rule. Expected
// folders come from GetFolderPath, so the tables hold on the host layer
// and under Wine alike.
#include "integration/user_task_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/folders.h"
#include "text/decimal_text.h"
#include "state/setup_state.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

using UserTaskLineTest = IntegrationTest;

// Follows a task line from its raw text to values ready for use: TaskLine cuts it into fields
// counted from 1, the number helpers narrow the numeric ones, and the Resolve functions turn
// folder fields into full paths. Fields keep their blanks, and a number outside the line's fields,
// 0 included, gives an empty text, so a short line can be read without checking its length. The
// Resolve functions take the install and start menu folders from the shared Setup(), which must be
// filled before they are called.
TEST_F(UserTaskLineTest, FieldsAreSplitAtEveryBarAndMissingOnesAreEmpty) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;  // 1, 2, ... then one beyond must be empty
  };
  const Case cases[] = {
      {"5", {"5"}},
      {"5|", {"5", ""}},
      {"6|2147483649|Software\\A|Name|x", {"6", "2147483649", "Software\\A", "Name", "x"}},
      {" 0 | Name |x", {" 0 ", " Name ", "x"}},
      {"8||||", {"8", "", "", "", ""}},
      {"|a", {"", "a"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    const TaskLine task(c.line);
    for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(task.Field(i + 1), c.fields[i]) << c.line;
    EXPECT_EQ(task.Field(c.fields.size() + 1), "") << c.line;
    EXPECT_EQ(task.Field(0), "") << c.line;
  }
}

TEST_F(UserTaskLineTest, NumbersAreDecimalInEightBitsSignedAndTheCountInSixteen) {
  // Leading blanks and a sign are accepted, and reading ends at the first character that is not a
  // digit. Only the low 8 bits remain, as a signed value: 266 - 256 gives 10, 255 gives -1, and
  // 4294967301, which is 2^32 + 5, gives 5.
  const std::pair<const char*, int> small[] = {
      {"5", 5},      {"  \t10x", 10}, {"+3", 3},   {"-1", -1},    {"255", -1},
      {"256", 0},    {"266", 10},     {"", 0},     {"abc", 0},    {"-", 0},
      {"1 2", 1},    {"-128", -128},  {"128", -128}, {"4294967301", 5},
  };
  for (const auto& [text, expected] : small) EXPECT_EQ(TaskSmallNumber(text), expected) << text;
  // The low 16 bits are kept as a signed value, so 65537 becomes 1 and 32768 becomes -32768. A
  // large count can therefore turn negative.
  const std::pair<int32_t, int> counts[] = {
      {0, 0}, {3, 3}, {65537, 1}, {32767, 32767}, {32768, -32768}, {65535, -1}, {-1, -1},
  };
  for (const auto& [number, expected] : counts) EXPECT_EQ(TaskCount(number), expected) << number;
  // The value wraps at 32 bits, so a number may be written signed or unsigned: -2147483646 + 2^32
  // is 2147483650, the same 0x80000002.
  const std::pair<const char*, uint32_t> roots[] = {
      {"2147483650", 0x80000002u}, {"-2147483646", 0x80000002u}, {"2147483648", 0x80000000u},
      {"-2147483648", 0x80000000u}, {"4294967296", 0u}, {" 7", 7u},
  };
  for (const auto& [text, expected] : roots) EXPECT_EQ(ParseDecimalWrapping(text), expected) << text;
}

// The ending is compared by exact case and with its dot, so Tool.LNK and lnk both get another
// .lnk. An empty name gives just the ending.
TEST_F(UserTaskLineTest, LinkNamesEndInDotLnkExactlyOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"Tool", "Tool.lnk"},         {"Tool.lnk", "Tool.lnk"}, {"Tool.LNK", "Tool.LNK.lnk"},
      {"Sub\\Tool", "Sub\\Tool.lnk"}, {"lnk", "lnk.lnk"},      {"", ".lnk"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(LinkFileName(name), expected) << name;
}

TEST_F(UserTaskLineTest, EachTypeResolvesItsFieldByItsOwnRule) {
  SetupState& setup = quorvel::Setup();
  // Both folders end in a backslash because the rules join them to the field without adding one.
  setup.InstallDir = "C:\\Program Files\\Demo\\";
  setup.StartMenuDir = "C:\\Menu\\Demo\\";
  const std::string install = setup.InstallDir;
  const std::string programFiles = GetFolderPath(Folder::ProgramFiles);
  const std::string system = GetFolderPath(Folder::System);
  const std::string windows = GetFolderPath(Folder::Windows);
  using Rule = std::string (*)(const std::string&);
  // A plain function pointer lets one table hold the rules side by side, so the same field can be
  // compared under several of them.
  struct Case {
    const char* rule;
    Rule resolve;
    std::string field, expected;
  };
  // The rules differ on purpose in these rows. A target has no absolute form: even C:\Tools\x.exe
  // goes below the install folder, and a field with two macros is prefixed and left unexpanded. A
  // copy destination keeps an absolute path and puts other plain paths below Program Files.
  // Registry texts know only the two install macros, while INI values also take the start menu
  // folder and system folders such as %Windows%. A run folder expands %ProgDir% but not
  // %InstallDir%, and stays empty when empty.
  const Case cases[] = {
      {"target", ResolveTaskTarget, "demo.exe", install + "demo.exe"},
      {"target", ResolveTaskTarget, "%System%calc.exe", system + "calc.exe"},
      {"target", ResolveTaskTarget, "%Tools%calc.exe", "%Tools%calc.exe"},
      {"target", ResolveTaskTarget, "50%x.exe", install + "50%x.exe"},
      {"target", ResolveTaskTarget, "%System%%Windows%x", install + "%System%%Windows%x"},
      {"target", ResolveTaskTarget, "C:\\Tools\\x.exe", install + "C:\\Tools\\x.exe"},
      {"target", ResolveTaskTarget, "%InstallDir%x.exe", "%InstallDir%x.exe"},
      {"copy", ResolveCopyDestination, "%InstallDir%data\\a.bin", install + "data\\a.bin"},
      {"copy", ResolveCopyDestination, "%ProgDir%a.bin", install + "a.bin"},
      {"copy", ResolveCopyDestination, "%System%a.dll", system + "a.dll"},
      {"copy", ResolveCopyDestination, "Shared\\a.bin", programFiles + "Shared\\a.bin"},
      {"copy", ResolveCopyDestination, "C:\\Shared\\a.bin", "C:\\Shared\\a.bin"},
      {"registry", ResolveRegistryText, "%InstallDir%a;%ProgDir%b", install + "a;" + install + "b"},
      {"registry", ResolveRegistryText, "%System%x", "%System%x"},
      {"registry", ResolveRegistryText, "%StartMenuDir%x", "%StartMenuDir%x"},
      {"ini", ResolveIniValue, "%Windows%w|%StartMenuDir%m|%InstallDir%i|%ProgDir%p",
       windows + "w|C:\\Menu\\Demo\\m|" + install + "i|" + install + "p"},
      {"ini", ResolveIniValue, "plain", "plain"},
      {"ini", ResolveIniValue, "%installdir%", "%installdir%"},
      {"run", ResolveRunFolder, "%ProgDir%bin\\", install + "bin\\"},
      {"run", ResolveRunFolder, "%InstallDir%bin\\", "%InstallDir%bin\\"},
      {"run", ResolveRunFolder, "%System%", system},
      {"run", ResolveRunFolder, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.resolve(c.field), c.expected) << c.rule << ": " << c.field;
}

// StartMenuDir is still empty after the fixture's reset. The macro must then disappear and not
// stay in the text; the brackets show that nothing else was removed.
TEST_F(UserTaskLineTest, AnEmptyStartMenuFolderLeavesTheMacroEmpty) {
  quorvel::Setup().InstallDir = "C:\\P\\";
  EXPECT_EQ(ResolveIniValue("[%StartMenuDir%]"), "[]");
}

}  // namespace
}  // namespace quorvel
