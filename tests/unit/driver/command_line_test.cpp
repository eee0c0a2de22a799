// Driver tests, both targets: the command line. Splitting into parameters
// (quotes, spaces, the empty parameter that ends the scan), the switches
// with their case rule and skipped third character, the "/R" number, and
// the upper-casing that the switches and the process check share.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/setup_state.h"
#include "integration/program_runner.h"

namespace quorvel {
namespace {

// Checks the path from the raw command line to the run state: SplitCommandLine cuts the text into
// parameters, and ParseCommandLine applies the switches among them to the shared Setup(). That
// state outlives a call, so it is reset before each parse; otherwise a switch from one case would
// show up in the next. Each table row runs as a test of its own.
struct SplitCase {
  const char* commandLine;
  std::vector<std::string> parameters;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheParametersUpToTheFirstEmptyOne) {
  EXPECT_EQ(SplitCommandLine(GetParam().commandLine), GetParam().parameters);
}

// A quote matters only at the start of a parameter, and its closing partner ends the parameter
// even without a space: "a"b gives a and b. An unclosed quote takes the rest of the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"", {}},
        SplitCase{"setup.exe", {"setup.exe"}},
        SplitCase{"\"C:\\My Files\\setup.exe\" /Q", {"C:\\My Files\\setup.exe", "/Q"}},
        SplitCase{"setup.exe   /Q    /R:2  ", {"setup.exe", "/Q", "/R:2"}},
        SplitCase{"setup.exe \"/P:C:\\Program Files\\App\" /Q",
                  {"setup.exe", "/P:C:\\Program Files\\App", "/Q"}},
        // Without quotes around the whole parameter the value ends at the space.
        SplitCase{"setup.exe /P:C:\\Program Files\\App", {"setup.exe", "/P:C:\\Program", "Files\\App"}},
        SplitCase{"setup.exe /P:\"C:\\A B\"", {"setup.exe", "/P:\"C:\\A", "B\""}},
        SplitCase{"setup.exe /Q \"\" /R:3", {"setup.exe", "/Q"}},
        SplitCase{"setup.exe \"unclosed /Q", {"setup.exe", "unclosed /Q"}},
        SplitCase{"setup.exe \"a\"b", {"setup.exe", "a", "b"}}));

// The arguments follow a program name that the test adds itself. A helperMode of 1 is the value
// left when no /R is given.
struct SwitchCase {
  const char* arguments;
  bool quiet;
  const char* installDirArg;
  const char* startMenuArg;
  int helperMode;
};

class ParseCommandLineTest : public ::testing::TestWithParam<SwitchCase> {
 protected:
  void SetUp() override { ResetSetup(); }
};

TEST_P(ParseCommandLineTest, SetsTheSwitches) {
  const SwitchCase& c = GetParam();
  ParseCommandLine(std::string("\"C:\\Downloads\\setup.exe\" ") + c.arguments);
  const SetupState& setup = quorvel::Setup();
  EXPECT_EQ(setup.Quiet, c.quiet);
  EXPECT_EQ(setup.InstallDirArg, c.installDirArg);
  EXPECT_EQ(setup.StartMenuArg, c.startMenuArg);
  EXPECT_EQ(setup.HelperMode, c.helperMode);
}

// Only the first two characters select a switch, so /quiet works like /Q, and the value starts at
// the fourth character. The /R number keeps its low 8 bits as a signed value: 257 gives 1 and 255
// gives -1. A /R without digits sets 0 and does not leave the default 1. Unknown parameters are
// passed over without ending the scan.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        SwitchCase{"", false, "", "", 1},
        SwitchCase{"/Q", true, "", "", 1},
        SwitchCase{"/quiet", true, "", "", 1},
        SwitchCase{"/P:C:\\Apps\\Demo", false, "C:\\Apps\\Demo", "", 1},
        SwitchCase{"/p:C:\\Apps\\Demo", false, "C:\\Apps\\Demo", "", 1},
        SwitchCase{"/P=C:\\Apps\\Demo", false, "C:\\Apps\\Demo", "", 1},
        SwitchCase{"/PxC:\\Apps", false, "C:\\Apps", "", 1},
        SwitchCase{"/P", false, "", "", 1},
        SwitchCase{"\"/P:C:\\Program Files\\Demo\"", false, "C:\\Program Files\\Demo", "", 1},
        SwitchCase{"/s:Maker\\Demo", false, "", "Maker\\Demo", 1},
        SwitchCase{"/R", false, "", "", 0},
        SwitchCase{"/R:", false, "", "", 0},
        SwitchCase{"/R:2", false, "", "", 2},
        SwitchCase{"/r=3", false, "", "", 3},
        SwitchCase{"/R:257", false, "", "", 1},
        SwitchCase{"/R:255", false, "", "", -1},
        SwitchCase{"/R:-1", false, "", "", -1},
        SwitchCase{"/R:+3x", false, "", "", 3},
        SwitchCase{"/R:abc", false, "", "", 0},
        SwitchCase{"/R:2 /R:3", false, "", "", 3},  // the later switch wins
        SwitchCase{"/P:C:\\One /P:C:\\Two", false, "C:\\Two", "", 1},
        SwitchCase{"/Q \"\" /P:C:\\Ignored /R:3", true, "", "", 1},
        SwitchCase{"-Q Q/ /X:1 /", false, "", "", 1},
        SwitchCase{"setup.exe /Q", true, "", "", 1}));

// The first parameter is dropped unread, so Quiet stays false, while /R:2 behind it still counts.
TEST(ParseCommandLine, SkipsTheProgramNameEvenWhenItLooksLikeASwitch) {
  ResetSetup();
  ParseCommandLine("/Q /R:2");
  EXPECT_FALSE(quorvel::Setup().Quiet);
  EXPECT_EQ(quorvel::Setup().HelperMode, 2);
}

TEST(UpperCaseText, MovesAsciiAndLatin1FromE0DownBy32) {
  // The rows test the edges of both ranges: the characters just outside a to z stay, 0xE0 and 0xFF
  // become 0xC0 and 0xDF, and codes from 0x80 to 0xDF, such as 0xB5, are left alone.
  struct Case {
    const char* text;
    const char* upper;
  } cases[] = {{"/q /p /s /r", "/Q /P /S /R"},
               {"az AZ 09 `{", "AZ AZ 09 `{"},
               {"\xE0\xE9\xF7\xFF", "\xC0\xC9\xD7\xDF"},  // 0xF7 moves too: the rule is by code
               {"\xC0\xDF\xBF\xB5\x9A", "\xC0\xDF\xBF\xB5\x9A"}};
  for (const Case& c : cases) EXPECT_EQ(UpperCaseText(c.text), c.upper) << c.text;
}

}  // namespace
}  // namespace quorvel
