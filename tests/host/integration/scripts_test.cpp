// Integration tests, host: the script's text as the engine receives it
// (constants, lines, endings), the choice by extension, and what is
// recorded when a script cannot run or fails.
#include "integration/scripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/scripting.h"
#include "state/setup_state.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

constexpr char kExtractDir[] = "C:\\TEMP\\{EXTRACT}\\";

class ScriptsTest : public IntegrationTest {
 protected:
  // Fills the four fields that the script constants are taken from. The base class goes first,
  // then the folder, as WriteScript needs it. One test calls this again by hand after resetting
  // the state.
  void SetUp() override {
    IntegrationTest::SetUp();
    platform::MakeSureFolderPathExists(kExtractDir);
    platform::StartScriptEngine();
    SetupState& setup = quorvel::Setup();
    setup.InstallDir = "C:\\Program Files\\Demo\\";
    setup.ExtractDir = kExtractDir;
    setup.StartMenuDir = "C:\\Menu\\Demo\\";
    setup.GUID = "{0A1B}";
  }

  // Binary mode keeps line ends and zero bytes exactly as given. The temporary stream closes with
  // the statement, so the file is complete when the path is returned.
  static std::string WriteScript(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(kExtractDir) + name;
    std::ofstream(host::HostPath(path), std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(ScriptsTest, AVBScriptGetsTheFourConstantsAndItsLines) {
  ASSERT_TRUE(RunScript(WriteScript("setup.vbs", "a = 1\r\nb = 2\r\n")));
  ASSERT_EQ(host::ScriptRuns().size(), 1u);
  EXPECT_EQ(host::ScriptRuns()[0].language, "VBScript");
  EXPECT_EQ(host::ScriptRuns()[0].timeoutMilliseconds, 20000u);
  EXPECT_EQ(host::ScriptRuns()[0].text,
            "Const qvProgDir = \"C:\\Program Files\\Demo\\\"\r\n"
            "Const qvSetupDir = \"C:\\TEMP\\{EXTRACT}\\\"\r\n"
            "Const qvStartMenuDir = \"C:\\Menu\\Demo\\\"\r\n"
            "Const qvGUID = \"{0A1B}\"\r\n"
            "a = 1\r\nb = 2\r\n");
  EXPECT_TRUE(quorvel::Setup().Failures.empty());
}

TEST_F(ScriptsTest, AJScriptDeclaresItsConstantsWithVarAndDoubledBackslashes) {
  // An empty folder still gets its declaration, so a script can use the name without an error.
  quorvel::Setup().StartMenuDir = "";
  ASSERT_TRUE(RunScript(WriteScript("Setup.JS", "x();")));
  ASSERT_EQ(host::ScriptRuns().size(), 1u);
  EXPECT_EQ(host::ScriptRuns()[0].language, "JScript");
  // In JScript a backslash starts an escape, so each one is doubled. A single one at the end of a
  // folder would swallow the closing quote and break the line.
  EXPECT_EQ(host::ScriptRuns()[0].text,
            "var qvProgDir  = \"C:\\\\Program Files\\\\Demo\\\\\";\r\n"
            "var qvSetupDir = \"C:\\\\TEMP\\\\{EXTRACT}\\\\\";\r\n"
            "var qvStartMenuDir = \"\";\r\n"
            "var qvGUID = \"{0A1B}\";\r\n"
            "x();\r\n");
}

TEST_F(ScriptsTest, TheExtensionChoosesTheLanguageWithoutRegardToCase) {
  // What counts is the text after the last dot of the last path part. The dot in "dir.vbs\x"
  // belongs to a folder, and "x.vbs.bak" ends in bak; neither is a script.
  const std::pair<const char*, ScriptKind> cases[] = {
      {"a.vbs", ScriptKind::VBScript},  {"A.VBS", ScriptKind::VBScript},
      {"x.Js", ScriptKind::JScript},    {"C:\\d.e\\x.js", ScriptKind::JScript},
      {"x.txt", ScriptKind::None},      {"x", ScriptKind::None},
      {"dir.vbs\\x", ScriptKind::None}, {"dir.js/x", ScriptKind::None},
      {"x.vbs.bak", ScriptKind::None},  {"x.", ScriptKind::None},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(ScriptKindOf(path), kind) << path;
}

TEST_F(ScriptsTest, EveryKindOfLineEndBecomesCarriageReturnLineFeed) {
  // A carriage return followed by a line feed is one line end, but the reverse order is two, so
  // "a\n\rb" gains an empty line. A zero byte ends a line too; its case gives the length 3, as the
  // text would otherwise stop at the zero. A last line without an end receives one, while empty
  // content stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb", "a\r\nb\r\n"},       {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},       {std::string("a\0b", 3), "a\r\nb\r\n"},
      {"", ""},                       {"\n", "\r\n"},
      {"a\r\n\r\n", "a\r\n\r\n"},     {"a\n\rb", "a\r\n\r\nb\r\n"},
      {"last line", "last line\r\n"},
  };
  for (const auto& [content, lines] : cases) EXPECT_EQ(ScriptLinesOf(content), lines) << content;
}

TEST_F(ScriptsTest, WhatCannotRunIsRecordedAndNothingIsHandedOver) {
  struct Case {
    const char* name;
    bool writeFile, engine;
    const char* file;
  };
  const Case cases[] = {
      {"missing file", false, true, "gone.vbs"},
      {"other extension", true, true, "setup.bat"},
      {"no engine", true, false, "setup.vbs"},
  };
  for (const Case& c : cases) {
    // Clears the failures of the case before, so that each case must record exactly one, and then
    // fills the state again.
    ResetSetup();
    SetUp();
    // Has to come after SetUp, which starts the engine itself. The second start lets the changed
    // setting take effect.
    host::SetScriptEngineAvailable(c.engine);
    platform::StartScriptEngine();
    const std::string path =
        c.writeFile ? WriteScript(c.file, "a = 1\r\n") : std::string(kExtractDir) + c.file;
    EXPECT_FALSE(RunScript(path)) << c.name;
    EXPECT_TRUE(host::ScriptRuns().empty()) << c.name;
    ASSERT_EQ(quorvel::Setup().Failures.size(), 1u) << c.name;
    EXPECT_EQ(quorvel::Setup().Failures[0].kind, FailureKind::Script) << c.name;
  }
}

TEST_F(ScriptsTest, AnErrorOfTheScriptIsRecordedWithTheFilesLineNumber) {
  platform::ScriptOutcome failed{platform::ScriptOutcome::Failed};
  // The value doesn't fit a positive int32_t and is stored as a negative number, yet the message
  // must show it as 0x800A03EA.
  failed.code = int32_t(0x800A03EA);
  failed.description = "Syntax error";
  failed.line = 6;
  host::SetScriptAnswer(failed);
  const std::string path = WriteScript("bad.vbs", "a = 1\r\nb = = 2\r\n");
  // True although the script failed: the result tells that the script was handed to the engine,
  // and its error is found in Failures.
  EXPECT_TRUE(RunScript(path));
  ASSERT_EQ(quorvel::Setup().Failures.size(), 1u);
  EXPECT_EQ(quorvel::Setup().Failures[0].what, path + ": line 2: Syntax error");
  // Without a description the error code takes its place. The second failure is added behind the
  // first.
  failed.description.clear();
  host::SetScriptAnswer(failed);
  EXPECT_TRUE(RunScript(path));
  ASSERT_EQ(quorvel::Setup().Failures.size(), 2u);
  EXPECT_EQ(quorvel::Setup().Failures[1].what, path + ": line 2: 0x800A03EA");
}

}  // namespace
}  // namespace quorvel
