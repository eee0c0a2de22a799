// Uninstaller tests, host: uninstall.dat read back through the INI
// document, as the installation writes it; a missing file or one without a
// program folder is no log.
#include "uninstaller/uninstall_log_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/host_control.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

const char kLog[] = "C:\\Program Files\\Demo\\uninstall.dat";

void WriteLog(const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(host::HostPath(kLog)).parent_path());
  std::ofstream(host::HostPath(kLog), std::ios::binary) << content;
}

using UninstallLogReaderTest = IntegrationTest;

TEST_F(UninstallLogReaderTest, ReadsWhatTheInstallationWrote) {
  WriteLog(
      "; header\r\n[Settings]\r\nProgName = Demo\r\nVersion = 2.5\r\nNoDelAll = 1\r\n"
      "MutexString = DemoMutex\r\nScript = 1\r\nProgDir = C:\\Program Files\\Demo\\\r\n"
      "ProgExe = demo.exe\r\nGUID = {G}\r\nProgLink = Demo\r\nStartMenu = C:\\Menu\\Demo\\\r\n"
      "DesktopIcon = C:\\Desk\\Demo.lnk\r\n[Files]\r\nF0001 = demo.exe\r\nF0002 = docs\\a.txt\r\n"
      "F0004 = after.gap\r\n[Language]\r\nTitel = Remove\r\nMutex = Close $Titel|Then OK\r\n"
      "[StartMenu]\r\nProgram = C:\\Menu\\Demo\\Demo.lnk\r\nAddExe = \r\nHelp = C:\\Menu\\Demo\\Help.lnk\r\n"
      "[UserTask]\r\nNumber = 3\r\nTask1 = 0|C:\\Desk\\A.lnk\r\nTask3 = 5|C:\\x.bin\r\nTask4 = 5|C:\\beyond.bin\r\n");
  UninstallLog log;
  ASSERT_TRUE(ReadUninstallLog(kLog, &log));
  EXPECT_EQ(log.progName, "Demo");
  EXPECT_EQ(log.version, "2.5");
  EXPECT_TRUE(log.noDelAll);
  EXPECT_EQ(log.mutexString, "DemoMutex");
  EXPECT_EQ(log.progDir, "C:\\Program Files\\Demo\\");
  EXPECT_EQ(log.progExe, "demo.exe");
  EXPECT_EQ(log.guid, "{G}");
  EXPECT_EQ(log.startMenu, "C:\\Menu\\Demo\\");
  EXPECT_EQ(log.desktopIcon, "C:\\Desk\\Demo.lnk");
  // The numbering has no gaps: the first missing number ends the list.
  EXPECT_EQ(log.files, (std::vector<std::string>{"demo.exe", "docs\\a.txt"}));
  EXPECT_EQ(log.titel, "Remove");
  EXPECT_EQ(log.mutex, "Close $Titel|Then OK");
  EXPECT_EQ(log.startMenuLinks,
            (std::vector<std::string>{"C:\\Menu\\Demo\\Demo.lnk", "C:\\Menu\\Demo\\Help.lnk"}));
  // Records up to Number; a missing one is skipped, one beyond it never read.
  EXPECT_EQ(log.taskRecords, (std::vector<std::string>{"0|C:\\Desk\\A.lnk", "5|C:\\x.bin"}));
}

TEST_F(UninstallLogReaderTest, NoFileOrNoProgramFolderIsNoLog) {
  UninstallLog log;
  EXPECT_FALSE(ReadUninstallLog(kLog, &log));
  EXPECT_FALSE(std::filesystem::exists(host::HostPath(kLog)));  // reading made nothing
  WriteLog("[Settings]\r\nProgName = Demo\r\n[Files]\r\nF0001 = demo.exe\r\n");
  EXPECT_FALSE(ReadUninstallLog(kLog, &log));
}

}  // namespace
}  // namespace quorvel
