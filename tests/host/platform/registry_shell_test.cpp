// Host platform layer tests: the in-memory registry's rules (case-blind
// names, exact REG_SZ and REG_DWORD bytes, the buffer limit of a query), shell folders and
// links, recorded process starts, message boxes and the chooser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/host_control.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace quorvel {
namespace {

using platform::RegRoot;

class HostLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ::testing::TempDir() + "quorvel-host-layer-" + std::to_string(getpid());
    host::ResetSandbox(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string root_;
};

TEST_F(HostLayerTest, RegistryQueriesFollowTheBufferAndNameRules) {
  // One call creates the whole path, although neither "Software\Q" nor "A" was made before.
  platform::RegKeyHandle key = platform::RegCreateOrOpenKey(RegRoot::CurrentUser, "Software\\Q\\A");
  ASSERT_NE(key, nullptr);
  // The lengths sit on either side of a 255-byte buffer: 254 characters plus the closing zero just
  // fit, 255 characters plus the zero need 256. The empty name is the key's default value.
  ASSERT_TRUE(platform::RegSetText(key, "Fits", std::string(254, 'f')));
  ASSERT_TRUE(platform::RegSetText(key, "TooLong", std::string(255, 't')));
  ASSERT_TRUE(platform::RegSetText(key, "", "default"));
  platform::RegCloseKeyHandle(key);
  // Closing the one handle must bring the count back to zero, and the queries below take a root
  // and path instead of a handle.
  EXPECT_EQ(host::OpenRegistryKeys(), 0);

  struct Case {
    const char* path;
    const char* name;
    uint32_t buffer;
    bool found;
    std::string bytes;
  } cases[] = {
      {"Software\\Q\\A", "Fits", 255, true, std::string(254, 'f') + '\0'},  // exactly fits
      {"Software\\Q\\A", "Fits", 254, false, ""},
      {"Software\\Q\\A", "TooLong", 255, false, ""},  // 255 characters + zero
      {"Software\\Q\\A", "TooLong", 256, true, std::string(255, 't') + '\0'},
      {"SOFTWARE\\q\\a", "fITS", 255, true, std::string(254, 'f') + '\0'},  // case-blind
      {"Software\\Q\\A", "", 255, true, std::string("default") + '\0'},
      {"Software\\Q\\A", "Missing", 255, false, ""},
      {"Software\\Q\\Missing", "Fits", 255, false, ""},
  };
  for (const Case& c : cases) {
    // Known junk in both outputs makes an unwanted write visible: after a failed query "junk" and
    // 77 must still be there.
    std::string data = "junk";
    uint32_t type = 77;
    bool found = platform::RegQueryValueBytes(RegRoot::CurrentUser, c.path, c.name, c.buffer,
                                              &data, &type);
    EXPECT_EQ(found, c.found) << c.path << " " << c.name << " " << c.buffer;
    EXPECT_EQ(data, c.found ? c.bytes : "junk") << c.name;  // failures leave outputs alone
    EXPECT_EQ(type, c.found ? platform::kRegSz : 77u) << c.name;
  }
  EXPECT_FALSE(platform::RegQueryValueBytes(RegRoot::LocalMachine, "Software\\Q\\A", "Fits", 255,
                                            nullptr));  // roots are separate trees
}

TEST_F(HostLayerTest, RegistryKeepsBytesAsWrittenAndCreatesKeysOnTheWay) {
  host::SetRegistryValue(RegRoot::ClassesRoot, "x\\y", "Raw", 3, std::string("\x01\x00\x02", 3));
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::ClassesRoot, "X"));
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::ClassesRoot, "x\\y\\z"));
  std::string data;
  uint32_t type = 0;
  ASSERT_TRUE(platform::RegQueryValueBytes(RegRoot::ClassesRoot, "X\\Y", "raw", 255, &data, &type));
  EXPECT_EQ(data, std::string("\x01\x00\x02", 3));
  EXPECT_EQ(type, 3u);
  // A REG_DWORD: four bytes, the lowest first, as on x86 Windows; a
  // buffer of three bytes is too small for it.
  platform::RegKeyHandle key = platform::RegCreateOrOpenKey(RegRoot::ClassesRoot, "x\\y");
  ASSERT_TRUE(platform::RegSetNumber(key, "Number", 0x01020304));
  platform::RegCloseKeyHandle(key);
  EXPECT_FALSE(platform::RegSetNumber(nullptr, "Number", 1));
  ASSERT_TRUE(platform::RegQueryValueBytes(RegRoot::ClassesRoot, "x\\y", "number", 4, &data, &type));
  EXPECT_EQ(data, std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(type, platform::kRegDword);
  EXPECT_FALSE(platform::RegQueryValueBytes(RegRoot::ClassesRoot, "x\\y", "Number", 3, &data));
  std::string programFiles;
  ASSERT_TRUE(platform::RegQueryValueBytes(RegRoot::LocalMachine,
                                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                           "ProgramFilesDir", 255, &programFiles));
  EXPECT_EQ(programFiles, std::string("C:\\Program Files") + '\0');
}

TEST_F(HostLayerTest, ShellFoldersExistAndCanBeRemoved) {
  std::string path;
  ASSERT_TRUE(platform::ShellFolderPath(platform::ShellFolderId::Desktop, &path));
  // At this level the path has no closing backslash, so a caller must add one before joining a
  // file name.
  EXPECT_EQ(path, "C:\\Users\\user\\Desktop");
  ASSERT_TRUE(platform::ShellFolderPath(platform::ShellFolderId::CommonPrograms, &path));
  EXPECT_EQ(path, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
  host::RemoveShellFolder(static_cast<int>(platform::ShellFolderId::Desktop));
  // Junk again, to show that a failed lookup leaves the output untouched instead of clearing it.
  path = "junk";
  EXPECT_FALSE(platform::ShellFolderPath(platform::ShellFolderId::Desktop, &path));
  EXPECT_EQ(path, "junk");
}

TEST_F(HostLayerTest, ShellLinkRoundTripsEveryProperty) {
  // The values include quotes, an equals sign and a negative index, which a careless text format
  // for link files could damage. This layer keeps -2 as given; rules about special icon indexes
  // belong to the code above it.
  platform::ShellLinkData link;
  link.target = "C:\\Program Files\\P\\p.exe";
  link.linkFile = "C:\\Users\\user\\Desktop\\P.lnk";
  link.workingFolder = "C:\\Program Files\\P\\";
  link.arguments = "/x \"a b\"";
  link.showCommand = 3;
  link.description = "P = the product";
  link.hotkey = 0x0641;
  link.iconFile = "C:\\Program Files\\P\\p.ico";
  link.iconIndex = -2;
  ASSERT_TRUE(platform::SaveShellLink(link));
  platform::ShellLinkData loaded;
  ASSERT_TRUE(platform::LoadShellLink(link.linkFile, &loaded));
  EXPECT_EQ(loaded.target, link.target);
  EXPECT_EQ(loaded.linkFile, link.linkFile);
  EXPECT_EQ(loaded.workingFolder, link.workingFolder);
  EXPECT_EQ(loaded.arguments, link.arguments);
  EXPECT_EQ(loaded.showCommand, link.showCommand);
  EXPECT_EQ(loaded.description, link.description);
  EXPECT_EQ(loaded.hotkey, link.hotkey);
  EXPECT_EQ(loaded.iconFile, link.iconFile);
  EXPECT_EQ(loaded.iconIndex, link.iconIndex);

  // The same link is reused with only its path changed, so the missing folder is the sole reason
  // for the refusal.
  link.linkFile = "C:\\Users\\user\\Desktop\\Missing\\P.lnk";
  EXPECT_FALSE(platform::SaveShellLink(link));  // the folder must exist
  EXPECT_FALSE(platform::LoadShellLink(link.linkFile, &loaded));
}

TEST_F(HostLayerTest, ProcessStartsAreRecordedWithTheirEnvironment) {
  // This has to come before the start, because the recorded start includes the value InstallDir
  // had at that moment.
  ASSERT_TRUE(platform::SetEnvironmentValue("InstallDir", "C:\\P\\"));
  host::SetNextExitCode(7);
  // Matching is on a part of the command line, so the full quoted path of the second start is
  // caught.
  host::FailStartsContaining("broken.exe");
  platform::StartedProcess started;
  ASSERT_TRUE(platform::StartProcess("\"C:\\P\\a.exe\" -x", "C:\\P\\", &started));
  uint32_t code = 0;
  ASSERT_TRUE(platform::ProcessExitCode(started.process, &code));
  EXPECT_EQ(code, 7u);
  // By default a started process counts as ended at once, which lets code that waits for a program
  // finish without delay.
  EXPECT_TRUE(platform::ProcessHasEnded(started.process));
  platform::CloseProcessHandle(started.process);
  EXPECT_FALSE(platform::StartProcess("\"C:\\P\\broken.exe\"", "", &started));
  // The structure is reused, which is fine because the first handle was closed and the refused
  // start opened none; the zero count at the end confirms both.
  ASSERT_TRUE(platform::ShellOpen("C:\\P\\doc.txt", "", "C:\\P\\", &started));
  platform::CloseProcessHandle(started.process);

  // Two, not three: the refused start is not recorded, so the shell opening directly follows the
  // first program.
  ASSERT_EQ(host::ProcessStarts().size(), 2u);
  EXPECT_EQ(host::ProcessStarts()[0].commandLine, "\"C:\\P\\a.exe\" -x");
  EXPECT_EQ(host::ProcessStarts()[0].installDirEnvironment, "C:\\P\\");
  EXPECT_FALSE(host::ProcessStarts()[0].throughShell);
  EXPECT_EQ(host::ProcessStarts()[1].commandLine, "C:\\P\\doc.txt");
  EXPECT_TRUE(host::ProcessStarts()[1].throughShell);
  EXPECT_EQ(host::OpenProcessHandles(), 0);
}

TEST_F(HostLayerTest, KeptRunningProcessesEndWhenTerminated) {
  // Switches off the immediate ending, so the process stays alive until it is terminated.
  host::KeepStartedProcessesRunning(true);
  platform::StartedProcess started;
  ASSERT_TRUE(platform::StartProcess("\"C:\\x\\RurozAV.exe\"", "C:\\x\\", &started));
  uint32_t code = 0;
  EXPECT_FALSE(platform::ProcessHasEnded(started.process));
  ASSERT_TRUE(platform::ProcessExitCode(started.process, &code));
  EXPECT_EQ(code, 259u);  // STILL_ACTIVE
  // The code passed here becomes the process's exit code and replaces the one that stood for
  // "still running".
  platform::TerminateProcessNow(started.process, 0xFFFFFFFF);
  EXPECT_TRUE(platform::ProcessHasEnded(started.process));
  ASSERT_TRUE(platform::ProcessExitCode(started.process, &code));
  EXPECT_EQ(code, 0xFFFFFFFFu);
  platform::CloseProcessHandle(started.process);
  ASSERT_EQ(host::TerminatedProcesses().size(), 1u);
  // Terminated processes are listed by command line, so the entry stays readable after the handle
  // is closed.
  EXPECT_EQ(host::TerminatedProcesses()[0], "\"C:\\x\\RurozAV.exe\"");
}

TEST_F(HostLayerTest, MutexesAndProcessListAreWhatTheTestDeclared) {
  // Mutexes exist only if declared here. Their names are compared exactly, unlike registry names,
  // which ignore case.
  host::SetExistingMutex("ProductMutex");
  EXPECT_TRUE(platform::NamedMutexAlreadyExists("ProductMutex"));
  EXPECT_FALSE(platform::NamedMutexAlreadyExists("productmutex"));  // case-sensitive
  EXPECT_FALSE(platform::NamedMutexAlreadyExists("Other"));
  host::SetRunningProcesses({"explorer.exe", "P.EXE"});
  EXPECT_EQ(platform::RunningProcessNames(), (std::vector<std::string>{"explorer.exe", "P.EXE"}));
}

TEST_F(HostLayerTest, MessageBoxesAnswerTheirFirstButtonUnlessQueued) {
  // The second case asks for button two as the default and still gets OK: the automatic answer
  // goes by the button set, not by the default flag.
  struct Case {
    uint32_t style;
    int answer;
  } cases[] = {
      {platform::kMbOk | platform::kMbIconStop, platform::kIdOk},
      {platform::kMbOkCancel | platform::kMbDefButton2, platform::kIdOk},
      {platform::kMbYesNo | platform::kMbIconQuestion, platform::kIdYes},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ShowMessageBox("t", "c", c.style), c.answer);
  // A queued answer serves one box. The first question gets No, and the same question asked again
  // falls back to Yes.
  host::QueueMessageBoxAnswer(platform::kIdNo);
  EXPECT_EQ(platform::ShowMessageBox("q", " Title", platform::kMbYesNo), platform::kIdNo);
  EXPECT_EQ(platform::ShowMessageBox("q", " Title", platform::kMbYesNo), platform::kIdYes);
  // Three boxes from the loop and two afterwards make five, so index 3 is the first one with the
  // caption " Title", whose leading blank is kept.
  ASSERT_EQ(host::MessageBoxCalls().size(), 5u);
  EXPECT_EQ(host::MessageBoxCalls()[3].caption, " Title");
  EXPECT_EQ(host::MessageBoxCalls()[3].style, platform::kMbYesNo);
}

TEST_F(HostLayerTest, ChooserAnswersFromTheQueue) {
  platform::ListChooserLayout layout{" Quorvel", 200, 80, {1, 2, 3, 4}, {5, 6, 7, 8}, "OK"};
  // With nothing queued the first item is chosen, so the result is index 0.
  EXPECT_EQ(platform::RunListChooser(layout, {"English", "Deutsch"}), 0);
  host::QueueChooserAnswer(-1);
  EXPECT_EQ(platform::RunListChooser(layout, {"English", "Deutsch"}), -1);
  // An empty list has no first item, so the answer is -1 even without a queued one. The call is
  // still recorded, which makes three.
  EXPECT_EQ(platform::RunListChooser(layout, {}), -1);
  ASSERT_EQ(host::ChooserCalls().size(), 3u);
  EXPECT_EQ(host::ChooserCalls()[0].layout.caption, " Quorvel");
  EXPECT_EQ(host::ChooserCalls()[0].items[1], "Deutsch");
}

TEST_F(HostLayerTest, SystemDefaultsAndGuids) {
  EXPECT_EQ(platform::TemporaryFolder(), "C:\\TEMP\\");
  EXPECT_EQ(platform::WindowsVersion(), 0x1DB10106u);
  EXPECT_EQ(platform::UserDefaultLanguage(), 0x0409);
  std::string guid = platform::NewGuidText();
  // 32 hex digits, four dashes and two braces make 38. The check must stop the test on failure,
  // since the loop relies on these positions.
  ASSERT_EQ(guid.size(), 38u);
  // The dashes at 9, 14, 19 and 24 part the digits into groups of 8, 4, 4, 4 and 12; letters must
  // be capitals.
  for (size_t i = 0; i < guid.size(); ++i) {
    char c = guid[i];
    if (i == 0) EXPECT_EQ(c, '{');
    else if (i == 37) EXPECT_EQ(c, '}');
    else if (i == 9 || i == 14 || i == 19 || i == 24) EXPECT_EQ(c, '-');
    else EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << guid;
  }
  // A second call has to give a different text, so a fixed GUID would fail here.
  EXPECT_NE(platform::NewGuidText(), guid);
  std::string value;
  ASSERT_TRUE(platform::SetEnvironmentValue("SetupExeDir", "C:\\D\\"));
  ASSERT_TRUE(platform::EnvironmentValue("SETUPEXEDIR", &value));  // names are case-blind
  EXPECT_EQ(value, "C:\\D\\");
  EXPECT_FALSE(platform::EnvironmentValue("Unset", &value));
}

}  // namespace
}  // namespace quorvel
