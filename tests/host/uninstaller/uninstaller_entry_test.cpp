// Uninstaller tests, host: the run up to the point where it removes
// anything. A running product (its mutex, or a process of its name) and a
// missing uninstall.dat end it with nothing removed; without /Q the
// product's own text asks, OK looks again and Cancel gives up.
#include "uninstaller/uninstaller_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/host_control.h"
#include "platform/ui.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

const char kSelf[] = "C:\\Program Files\\Demo\\Uninstall.exe";
const char kLog[] = "C:\\Program Files\\Demo\\uninstall.dat";
const char kProgram[] = "C:\\Program Files\\Demo\\demo.exe";

void Write(const std::string& windowsPath, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(host::HostPath(windowsPath)).parent_path());
  std::ofstream(host::HostPath(windowsPath), std::ios::binary) << content;
}

bool Exists(const std::string& windowsPath) { return std::filesystem::exists(host::HostPath(windowsPath)); }

class UninstallerEntryTest : public IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    Write(kSelf, "MZ");
    Write(kProgram, "MZ");
    Write(kLog,
          "[Settings]\r\nProgName = Demo\r\nMutexString = DemoMutex\r\n"
          "ProgDir = C:\\Program Files\\Demo\\\r\nProgExe = demo.exe\r\n[Files]\r\nF0001 = demo.exe\r\n"
          "[Language]\r\nTitel = Remove Demo\r\nMutex = Close '$Titel' first!|Then press OK!\r\n");
    host::SetModulePath(kSelf);
  }
  // As the copy in %TEMP% runs: the work is done in this process.
  static int Run(const std::string& switches) {
    host::SetCommandLine("\"C:\\TEMP\\Uninstall-copy.exe\" /from \"" + std::string(kSelf) + "\"" + switches);
    return RunUninstaller();
  }
};

TEST_F(UninstallerEntryTest, QuietEndsWithTwoWhileTheProductRunsOrTheLogIsMissing) {
  host::SetExistingMutex("DemoMutex");
  EXPECT_EQ(Run(" /Q"), kNothingRemovedExitCode);
  SetUp();  // a fresh machine: the mutex is gone
  host::SetRunningProcesses({"C:\\Program Files\\Demo\\DEMO.EXE"});
  EXPECT_EQ(Run(" /Q"), kNothingRemovedExitCode);
  EXPECT_TRUE(host::MessageBoxCalls().empty());
  EXPECT_TRUE(Exists(kProgram));
  std::filesystem::remove(host::HostPath(kLog));
  host::SetRunningProcesses({});
  EXPECT_EQ(Run(" /Q"), kNothingRemovedExitCode);
  EXPECT_TRUE(Exists(kProgram));
  EXPECT_FALSE(Exists(kLog));
}

TEST_F(UninstallerEntryTest, WithoutQuietTheProductsTextAsksUntilCancel) {
  host::SetExistingMutex("DemoMutex");
  host::QueueMessageBoxAnswer(platform::kIdOk);      // still running: asked again
  host::QueueMessageBoxAnswer(platform::kIdCancel);
  EXPECT_EQ(Run(""), kCancelledExitCode);
  ASSERT_EQ(host::MessageBoxCalls().size(), 2u);
  EXPECT_EQ(host::MessageBoxCalls()[0].text, "Close 'Demo' first!\nThen press OK!");
  EXPECT_EQ(host::MessageBoxCalls()[0].caption, " Remove Demo");
  EXPECT_TRUE(Exists(kProgram));
}

TEST_F(UninstallerEntryTest, QuietRemovesWhenNothingRuns) {
  EXPECT_EQ(Run(" /Q"), kUninstalledExitCode);
  EXPECT_FALSE(Exists(kProgram));
  EXPECT_FALSE(Exists(kLog));
  EXPECT_FALSE(Exists(kSelf));  // not running here: deleted at once
  EXPECT_FALSE(Exists("C:\\Program Files\\Demo"));
}

// The log as an installation without start-menu shortcuts writes it (the
// [StartMenu] names bare), with a file copied into a subfolder, and a
// user's file that keeps the program folder: a clean removal, exit code 0.
TEST_F(UninstallerEntryTest, QuietRemovalWithoutStartMenuFolderIsClean) {
  const std::string prog = "C:\\Program Files\\Demo\\";
  Write(kLog,
        "[Settings]\r\nProgName = Demo\r\nProgDir = " + prog + "\r\nProgExe = demo.exe\r\n"
        "GUID = {G}\r\nProgLink = Demo\r\nStartMenu = \r\nDesktopIcon = \r\n"
        "[Files]\r\nF0001 = demo.exe\r\n"
        "[StartMenu]\r\nProgram = Demo.lnk\r\nAddExe = .lnk\r\nHelp = Help.lnk\r\n"
        "Homepage = Homepage.lnk\r\nUninstall = Uninstall.lnk\r\n"
        "[UserTask]\r\nNumber = 1\r\nTask1 = 5|" + prog + "extra\\copied.txt\r\n");
  Write(prog + "extra\\copied.txt", "copy");
  Write(prog + "mine.txt", "the user's");
  EXPECT_EQ(Run(" /Q"), kUninstalledExitCode);
  EXPECT_FALSE(Exists(kProgram));
  EXPECT_FALSE(Exists(prog + "extra"));
  EXPECT_FALSE(Exists(kLog));
  EXPECT_TRUE(Exists(prog + "mine.txt"));
}

}  // namespace
}  // namespace quorvel
