// Uninstall tests, host: uninstall.dat as the installation leaves it, byte
// for byte, for the builder's template, no template, a hand-written
// template and a protected older log; and the values that depend on the
// description and the language.
#include "uninstall/uninstall_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "state/setup_state.h"
#include "payload/ini_document.h"
#include "platform/host/host_control.h"
#include "wizard/text_table.h"

namespace quorvel {
namespace {

// Both folders end in a backslash because file names are appended to them directly.
const char kInstallDir[] = "C:\\Program Files\\Demo\\";
const char kExtractDir[] = "C:\\TEMP\\{EXTRACT}\\";

// Binary mode keeps each line break as given, which the byte comparisons depend on. An ofstream
// creates no folders and its result is not checked here, so the parent folder has to exist
// beforehand.
void WriteFile(const std::string& windowsPath, const std::string& content) {
  std::ofstream(host::HostPath(windowsPath), std::ios::binary) << content;
}

// SetUp builds a complete installation state, so that a test changes only what it is about, calls
// WriteUninstallLog and then looks at the result, either as raw bytes through ReadLog or as one
// key through LogValue.
class UninstallLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterized tests contain a slash, such as WritesTheValue/EmptyExe. Left in, it
    // would make the root a nested folder, and TearDown would remove only the inner one.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = ::testing::TempDir() + "quorvel-log-" + std::to_string(getpid()) + "-" + name;
    std::filesystem::remove_all(root_);
    host::ResetSandbox(root_);
    std::filesystem::create_directories(host::HostPath(kInstallDir));
    std::filesystem::create_directories(host::HostPath(kExtractDir));

    // The setup state is global and outlives a test, so it is reset before the fields are filled.
    ResetSetup();
    // The qualifier is needed: gtest's Test class declares a private member named Setup to catch
    // misspelled SetUp overrides, and inside a fixture the plain name would find that one.
    SetupState& s = quorvel::Setup();
    s.Titel = "Demo";
    s.Version = "2.5";
    s.ExtractDir = kExtractDir;
    s.SetupIni = s.ExtractDir + "setup.ini";
    s.InstallDir = kInstallDir;
    s.ProgExe = "demo.exe";
    s.GUID = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    s.ProgLink = "Demo";
    s.StartMenuDir = "C:\\Users\\user\\Start Menu\\Programs\\Demo\\";
    s.DesktopLink = "C:\\Users\\user\\Desktop\\Demo.lnk";
    // The first record becomes Task1 and the second Task2, with their text unchanged.
    s.UserTaskRecords = {"1|C:\\Users\\user\\Desktop\\Tool.lnk", "3|HKCU|Software\\Demo|Path"};
    // This has to follow the SetupIni assignment, which supplies the path. The value is quoted and
    // has a folder and two dots on purpose: the expected shortcut is conv.lnk, so quotes, folder
    // and everything from the first dot on are dropped.
    WriteSetupIni("[StartMenue]\r\nExe = \"tools\\conv.tool.exe\"\r\n");
    // Loaded language texts are global too. Without this, a text from an earlier language case
    // could replace a default that the whole-file comparisons expect.
    ResetTexts();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  static void WriteSetupIni(const std::string& content) { WriteFile(quorvel::Setup().SetupIni, content); }
  static std::string ReadLog() {
    std::ifstream in(host::HostPath(std::string(kInstallDir) + "uninstall.dat"), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // The "<absent>" default separates a missing key from one with an empty value; the cases for no
  // desktop icon and no user tasks rely on that difference.
  static std::string LogValue(const char* group, const char* key) {
    IniDocument log;
    log.Open(std::string(kInstallDir) + "uninstall.dat");
    log.SelectGroup(group);
    return log.ReadString(key, "<absent>");
  }

  std::string root_;
};

// What this run adds, in order, with the defaults of the text table.
const char kSettingsKeys[] =
    "ProgDir = C:\\Program Files\\Demo\\\r\n"
    "ProgExe = demo.exe\r\n"
    "GUID = {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\r\n"
    "ProgLink = Demo\r\n"
    "StartMenu = C:\\Users\\user\\Start Menu\\Programs\\Demo\\\r\n"
    "DesktopIcon = C:\\Users\\user\\Desktop\\Demo.lnk\r\n";
// The Mutex value joins two texts with a bar. A language file that sets RQ4_Msg changes the part
// before the bar and leaves the part after it at its default.
const char kLanguageGroup[] =
    "[Language]\r\n"
    "Titel = uninstall Program\r\n"
    "Msg = Program files And registry entries will be removed.\r\n"
    "Version = Version\r\n"
    "UninstInfo = Remove the following Program from your computer:\r\n"
    "DelAll = Delete all(!) files in the directory (including user files).\r\n"
    "Error = Uninstalling Program Not possible.\r\n"
    "Mutex = Close Program 'Demo' first!|Then press OK!\r\n"
    "Status = Uninstalling completed.\r\n"
    "OK = OK\r\n"
    "Cancel = Cancel\r\n"
    "Ready = Ready\r\n";
// Each value is the start menu folder, a name and ".lnk". Program takes its name from ProgLink,
// AddExe from the Exe key in setup.ini.
const char kStartMenuGroup[] =
    "[StartMenu]\r\n"
    "Program = C:\\Users\\user\\Start Menu\\Programs\\Demo\\Demo.lnk\r\n"
    "AddExe = C:\\Users\\user\\Start Menu\\Programs\\Demo\\conv.lnk\r\n"
    "Help = C:\\Users\\user\\Start Menu\\Programs\\Demo\\Help.lnk\r\n"
    "Homepage = C:\\Users\\user\\Start Menu\\Programs\\Demo\\Homepage.lnk\r\n"
    "Uninstall = C:\\Users\\user\\Start Menu\\Programs\\Demo\\Uninstall.lnk\r\n";
const char kUserTaskGroup[] =
    "[UserTask]\r\n"
    "Number = 2\r\n"
    "Task1 = 1|C:\\Users\\user\\Desktop\\Tool.lnk\r\n"
    "Task2 = 3|HKCU|Software\\Demo|Path\r\n";
// This is the order in which the groups are appended when the log has none of them. A group that
// already exists keeps its place instead, so the older-log test builds its expectation without
// this string.
const std::string kAddedGroups = std::string(kLanguageGroup) + kStartMenuGroup + kUserTaskGroup;

// The template as the pack builder writes it.
const char kBuilderTemplate[] =
    "; Quorvel uninstall log\r\n"
    "; written by quorvel-pack\r\n"
    "[Settings]\r\n"
    "ProgName = Demo\r\n"
    "Version = 2.5\r\n"
    "NoDelAll = 0\r\n"
    "MutexString = \r\n"
    "Script = 0\r\n"
    "[Files]\r\n"
    "F0001 = demo.exe\r\n"
    "F0002 = data\\readme.txt\r\n";

// New settings go to the end of the existing [Settings] group, ahead of [Files], while whole new
// groups go to the end of the file. Comments, the file list and the empty MutexString value come
// through unchanged.
TEST_F(UninstallLogTest, BuilderTemplateGainsSettingsAndThreeGroupsAtTheEnd) {
  WriteFile(std::string(kInstallDir) + "uninstall.dat", kBuilderTemplate);
  WriteUninstallLog();
  EXPECT_EQ(ReadLog(), std::string(
                           "; Quorvel uninstall log\r\n"
                           "; written by quorvel-pack\r\n"
                           "[Settings]\r\n"
                           "ProgName = Demo\r\n"
                           "Version = 2.5\r\n"
                           "NoDelAll = 0\r\n"
                           "MutexString = \r\n"
                           "Script = 0\r\n") +
                           kSettingsKeys +
                           "[Files]\r\n"
                           "F0001 = demo.exe\r\n"
                           "F0002 = data\\readme.txt\r\n" +
                           kAddedGroups);
}

// SetUp creates the installation folder but no uninstall.dat, so the log starts from nothing and
// has neither comments nor a [Files] group.
TEST_F(UninstallLogTest, WithoutTemplateTheFileHoldsOnlyTheAddedKeys) {
  WriteUninstallLog();
  EXPECT_EQ(ReadLog(), std::string("[Settings]\r\n") + kSettingsKeys + kAddedGroups);
}

// Rewriting drops blank lines, indentation and the text after a group's bracket, puts one space
// after the semicolon and around the equals sign, and turns each line break into CR LF. Blanks at
// the end of a value are kept: "demo.exe  " still has its two. The missing last line break is
// supplied, or [Language] would run into that value.
TEST_F(UninstallLogTest, HandWrittenTemplateIsRewrittenCanonically) {
  WriteFile(std::string(kInstallDir) + "uninstall.dat",
            ";by hand\n\n"
            "  [Settings] old\n"
            "ProgName=Demo\n"
            "\n"
            "[Files]\r\n"
            "F0001\t=\tdemo.exe  ");  // no line break after the last F key
  WriteUninstallLog();
  EXPECT_EQ(ReadLog(), std::string("; by hand\r\n"
                                   "[Settings]\r\n"
                                   "ProgName = Demo\r\n") +
                           kSettingsKeys +
                           "[Files]\r\n"
                           "F0001 = demo.exe  \r\n" +
                           kAddedGroups);
}

// Keys are matched without regard to case and replaced where they stand, so progdir becomes
// ProgDir on its old line. Missing keys follow Extra, the last one in the group. Number drops from
// 3 to 1 while Task2 and Task3 remain, so Number and not the keys present tells how many tasks
// count. [Language] keeps its place before the new [StartMenu].
TEST_F(UninstallLogTest, ProtectedOlderLogIsUpdatedInPlace) {
  WriteFile(std::string(kInstallDir) + "uninstall.dat",
            "[Settings]\r\n"
            "ProgName = Demo\r\n"
            "progdir = D:\\Old\\\r\n"
            "ProgExe = old.exe\r\n"
            "Extra = kept\r\n"
            "[Files]\r\n"
            "F0001 = old.exe\r\n"
            "[UserTask]\r\n"
            "Number = 3\r\n"
            "Task1 = 1|old1\r\n"
            "Task2 = 1|old2\r\n"
            "Task3 = 1|old3\r\n"
            "[Language]\r\n"
            "Titel = alt\r\n");
  quorvel::Setup().UserTaskRecords = {"5|new1"};
  WriteUninstallLog();
  EXPECT_EQ(ReadLog(),
            std::string("[Settings]\r\n"
            "ProgName = Demo\r\n"
            "ProgDir = C:\\Program Files\\Demo\\\r\n"
            "ProgExe = demo.exe\r\n"
            "Extra = kept\r\n"
            "GUID = {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\r\n"
            "ProgLink = Demo\r\n"
            "StartMenu = C:\\Users\\user\\Start Menu\\Programs\\Demo\\\r\n"
            "DesktopIcon = C:\\Users\\user\\Desktop\\Demo.lnk\r\n"
            "[Files]\r\n"
            "F0001 = old.exe\r\n"
            "[UserTask]\r\n"
            "Number = 1\r\n"
            "Task1 = 5|new1\r\n"
            "Task2 = 1|old2\r\n"
            "Task3 = 1|old3\r\n") +
                kLanguageGroup + kStartMenuGroup);
}

// The field what doubles as the test's name, so it has to be unique and made of letters, digits or
// underscores. The function arrange changes the state SetUp left; then the one value under group
// and key is compared.
struct ValueCase {
  const char* what;
  std::function<void()> arrange;
  const char* group;
  const char* key;
  const char* expected;
};

// Deriving from UninstallLogTest gives each case the same SetUp and its own sandbox folder.
class UninstallLogValueTest : public UninstallLogTest,
                              public ::testing::WithParamInterface<ValueCase> {};

// The arrange step runs in the test body, after SetUp has set its defaults and before the log is
// written, so it overrides only what the case names.
TEST_P(UninstallLogValueTest, WritesTheValue) {
  GetParam().arrange();
  WriteUninstallLog();
  EXPECT_EQ(LogValue(GetParam().group, GetParam().key), GetParam().expected);
}

// The file has to be written before LoadTexts reads it. Texts the file does not name keep their
// defaults, so a case can supply a single key.
void WriteLanguage(const std::string& content) {
  WriteFile(std::string(kExtractDir) + "deutsch.lng", content);
  LoadTexts(kExtractDir, "deutsch.lng");
}

// An empty StartMenuDir leaves bare link names such as Help.lnk, and an empty or unavailable Exe
// value leaves just ".lnk" after the folder. Group and key names in setup.ini match in either
// case, and a forward slash separates folders too: bin/Tool.v2.exe gives Tool. A $Titel from a
// language file reaches the log as written, without the title filled in.
INSTANTIATE_TEST_SUITE_P(
    Values, UninstallLogValueTest,
    ::testing::Values(
        ValueCase{"EmptyProgLinkFromProgExe", [] { quorvel::Setup().ProgLink = ""; }, "Settings", "ProgLink",
                  "demo"},
        ValueCase{"EmptyProgLinkNamesProgram",
                  [] {
                    // With no ProgLink, the name comes from ProgExe up to its first dot, not its
                    // last: demo.app.exe gives demo, not demo.app.
                    quorvel::Setup().ProgLink = "";
                    quorvel::Setup().ProgExe = "demo.app.exe";
                  },
                  "StartMenu", "Program", "C:\\Users\\user\\Start Menu\\Programs\\Demo\\demo.lnk"},
        ValueCase{"ProgExeWithoutDot",
                  [] {
                    // Without a dot there is nothing to cut, and the whole of ProgExe serves as
                    // the name.
                    quorvel::Setup().ProgLink = "";
                    quorvel::Setup().ProgExe = "demo";
                  },
                  "Settings", "ProgLink", "demo"},
        ValueCase{"NoStartMenuGivesBareNames", [] { quorvel::Setup().StartMenuDir = ""; }, "StartMenu", "Help",
                  "Help.lnk"},
        ValueCase{"NoStartMenuFolder", [] { quorvel::Setup().StartMenuDir = ""; }, "Settings", "StartMenu", ""},
        ValueCase{"NoDesktopIcon", [] { quorvel::Setup().DesktopLink = ""; }, "Settings", "DesktopIcon", ""},
        ValueCase{"EmptyExe", [] { WriteFile(quorvel::Setup().SetupIni, "[StartMenue]\r\nExe =\r\n"); },
                  "StartMenu", "AddExe", "C:\\Users\\user\\Start Menu\\Programs\\Demo\\.lnk"},
        ValueCase{"NoSetupIni", [] { quorvel::Setup().SetupIni = "C:\\TEMP\\none\\setup.ini"; }, "StartMenu",
                  "AddExe", "C:\\Users\\user\\Start Menu\\Programs\\Demo\\.lnk"},
        ValueCase{"ExeWithForwardSlash",
                  [] { WriteFile(quorvel::Setup().SetupIni, "[startmenue]\r\nEXE = bin/Tool.v2.exe\r\n"); },
                  "StartMenu", "AddExe", "C:\\Users\\user\\Start Menu\\Programs\\Demo\\Tool.lnk"},
        ValueCase{"NoUserTasks", [] { quorvel::Setup().UserTaskRecords.clear(); }, "UserTask", "Number", "0"},
        ValueCase{"NoUserTasksNoTaskKey", [] { quorvel::Setup().UserTaskRecords.clear(); }, "UserTask", "Task1",
                  "<absent>"},
        ValueCase{"LanguageTextsUnchanged",
                  [] { WriteLanguage("[Requester]\r\nRQ4_Msg = Erst '$Titel' beenden!\r\n"); },
                  "Language", "Mutex", "Erst '$Titel' beenden!|Then press OK!"},
        ValueCase{"UninstallerTextFromLanguage",
                  [] { WriteLanguage("[Uninstaller]\r\nStatus = Fertig.\r\n"); }, "Language", "Status",
                  "Fertig."},
        ValueCase{"HelpNameFromLanguage", [] { WriteLanguage("[Install]\r\nHelp = Hilfe\r\n"); },
                  "StartMenu", "Help", "C:\\Users\\user\\Start Menu\\Programs\\Demo\\Hilfe.lnk"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quorvel
