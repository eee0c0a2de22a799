// Integration tests, Win32 under Wine: a real shortcut made through the
// shell's link object and read back, and a real uninstall entry and file
// association read back from the registry of the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "state/setup_state.h"
#include "integration/folders.h"
#include "integration/registry_entries.h"
#include "integration/shortcuts.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "unit/integration/stored_text.h"
#include "wizard/text_table.h"

namespace quorvel {
namespace {

using platform::RegRoot;

// Runs the integration functions against the real shell and registry and reads the results back,
// by the platform's link loader, StoredText or RegReadString. The fixture resets the global setup
// state and the texts, then gives the test a folder named by a new GUID. Tests fill the fields of
// Setup() that the called function depends on, such as SetupIni, InstallDir or GUID, before they
// call it. What they write outside the folder mostly carries a new GUID as well, so a check cannot
// be met by something already there.
class RealWindowsTest : public ::testing::Test {
 protected:
  // The reset comes first because tests write into Setup(), which outlives a single test. A failed
  // ASSERT here makes GoogleTest skip the test body, while TearDown still runs.
  void SetUp() override {
    ResetSetup();
    ResetTexts();
    folder_ = platform::TemporaryFolder() + "quorvel-integration-" + platform::NewGuidText() + "\\";
    MakeDirectoryPath(folder_);
    ASSERT_TRUE(FileExists(folder_, true)) << folder_;
  }
  // FilesInFolder gives bare names, hence the folder in front of them. The files go first because
  // the folder can be removed only when empty; subfolders are not descended into.
  void TearDown() override {
    for (const std::string& name : platform::FilesInFolder(folder_)) {
      platform::DeleteOneFile(folder_ + name);
    }
    platform::RemoveEmptyFolder(folder_);
  }
  std::string folder_;
};

TEST_F(RealWindowsTest, ShortcutMadeThroughTheShellReadsBack) {
  const std::string target = GetFolderPath(Folder::System) + "notepad.exe";
  const std::string file = folder_ + "Notes with blanks.lnk";
  // The link is named with blanks to show that such a path survives the shell's save and load.
  CreateShellLink(target, file, GetFolderPath(Folder::Windows), "/p readme.txt", 1, "", 0, "|", -1);
  platform::ShellLinkData link;
  ASSERT_TRUE(platform::LoadShellLink(file, &link));
  EXPECT_EQ(link.target, target);
  EXPECT_EQ(link.workingFolder, GetFolderPath(Folder::Windows));
  EXPECT_EQ(link.arguments, "/p readme.txt");
  // The call names no icon file, and the link then reads back with its target as the icon source,
  // at index 0.
  EXPECT_EQ(link.iconFile, target);
  EXPECT_EQ(link.iconIndex, 0);
  EXPECT_EQ(link.showCommand, 1);
}

TEST_F(RealWindowsTest, AddressShortcutOfTheStartMenuStepReadsBack) {
  // The start-menu step below a Programs subfolder of this test, from a
  // description file in the test's folder.
  quorvel::Setup().SetupIni = folder_ + "setup.ini";
  // The file has to be complete and closed before CreateStartMenuLinks works from it.
  platform::FileHandle ini = platform::OpenFile(quorvel::Setup().SetupIni, platform::FileAccess::CreateAlways);
  ASSERT_NE(ini, nullptr);
  const std::string text = "[StartMenue]\r\nURL = https://example.test/\r\n";
  ASSERT_TRUE(platform::WriteExact(ini, text.data(), static_cast<uint32_t>(text.size())));
  platform::CloseFile(ini);
  quorvel::Setup().InstallDir = folder_;
  // This test writes into the real Programs folder, so a GUID in the name keeps it apart from
  // existing menu folders.
  const std::string subfolder = "quorvel-test-" + platform::NewGuidText();
  CreateStartMenuLinks(subfolder);
  const std::string dir = GetFolderPath(Folder::Programs) + subfolder + "\\";
  // The step stores the full menu path, trailing backslash included, in the global state.
  EXPECT_EQ(quorvel::Setup().StartMenuDir, dir);
  platform::ShellLinkData link;
  ASSERT_TRUE(platform::LoadShellLink(dir + "Homepage.lnk", &link));
  // The comparison is exact, letter case included.
  EXPECT_EQ(link.iconFile, "C:\\WINDOWS\\system32\\url.dll");
  EXPECT_EQ(link.iconIndex, 0);
  // The link lies outside folder_, where TearDown does not reach, so the test removes it here, the
  // file before its folder.
  platform::DeleteOneFile(dir + "Homepage.lnk");
  platform::RemoveEmptyFolder(dir);
}

TEST_F(RealWindowsTest, UninstallEntryReadsBackFromTheRegistry) {
  quorvel::Setup().GUID = platform::NewGuidText();
  const std::string installDir = "C:\\Program Files\\Demo App\\";
  UninstallEntryValues values;
  values.displayName = "Demo App  1.0";
  values.publisher = "Maker";
  values.webAddress = "https://example.test/";
  values.contact = "a@example.test";
  values.iconPath = installDir + "demo.exe";
  values.uninstaller = installDir + "uninstall.exe";
  values.displayVersion = "1.0";
  values.installLocation = installDir;
  values.estimatedSizeKb = 0x01020304;
  RegisterUninstallEntry("Demo", values);
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + quorvel::Setup().GUID;
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "DisplayName"), "Demo App  1.0");
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "DisplayIcon"), installDir + "demo.exe");
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "Publisher"), "Maker");
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "URLInfoAbout"), "https://example.test/");
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "HelpLink"), "https://example.test/");
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "Contact"), "a@example.test");
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "UninstallString"),
            "\"" + installDir + "uninstall.exe\"");
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "DisplayVersion"), "1.0");
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "InstallLocation"), installDir);
  EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, "QuietUninstallString"),
            "\"" + installDir + "uninstall.exe\" /Q");
  // The numbers as Windows itself reads a REG_DWORD.
  const std::pair<const char*, DWORD> numbers[] = {
      {"EstimatedSize", 0x01020304}, {"NoModify", 1}, {"NoRepair", 1}};
  HKEY entry = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &entry), ERROR_SUCCESS);
  for (const auto& [name, expected] : numbers) {
    DWORD number = 0xDEADBEEF, type = 0, size = sizeof(number);
    EXPECT_EQ(RegQueryValueExA(entry, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_SUCCESS) << name;
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << name;
    EXPECT_EQ(size, sizeof(DWORD)) << name;
    EXPECT_EQ(number, expected) << name;
  }
  RegCloseKey(entry);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
}

TEST_F(RealWindowsTest, AssociationOnThisPlatformReadsBack) {
  // Eight characters of a new GUID, after its first one, make an extension that no installed
  // program is likely to own.
  const std::string extension = "qv" + platform::NewGuidText().substr(1, 8);
  AssociateExtension(extension, "", "C:\\Demo App\\demo.exe", "C:\\Demo App\\demo.exe,0");
  // On NT the extension leads to a class named after it, and the open command lies under the
  // program's own Applications key. Otherwise the extension's entry is checked in the machine's
  // classes and names "demo.exe" directly.
  if (IsNtPlatform()) {
    EXPECT_EQ(StoredText(RegRoot::ClassesRoot, "." + extension, ""), extension + "_auto_file");
    EXPECT_EQ(StoredText(RegRoot::ClassesRoot, extension + "_auto_file", ""), "demo.exe");
    EXPECT_EQ(StoredText(RegRoot::ClassesRoot, "Applications\\demo.exe\\shell\\open\\command", ""),
              "\"C:\\Demo App\\demo.exe\" \"%1\"");
  } else {
    EXPECT_EQ(StoredText(RegRoot::LocalMachine, "Software\\Classes\\." + extension, ""), "demo.exe");
  }
}

TEST_F(RealWindowsTest, TextsRoundTripThroughTheRealRegistryWithinTheBuffer) {
  const std::string key = "Software\\Quorvel tests\\" + platform::NewGuidText();
  // With its ending zero the first text takes 255 bytes and the second 256, one on either side of
  // what RegReadString can take.
  const std::string fits(254, 'a'), tooLong(255, 'b');
  EXPECT_EQ(RegWriteString(RegRoot::CurrentUser, key, "Fits", fits), 2);
  EXPECT_EQ(RegWriteString(RegRoot::CurrentUser, key, "TooLong", tooLong), 2);
  EXPECT_EQ(RegWriteString(RegRoot::CurrentUser, key, "", "default"), 2);
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "Fits"), fits);
  // A text that is too long reads as empty, just like the missing value below; StoredText at the
  // end shows that it was nevertheless written whole.
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "TooLong"), "");
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, ""), "default");
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "Missing"), "");
  EXPECT_EQ(StoredText(RegRoot::CurrentUser, key, "TooLong"), tooLong);
}

// Shows the failure status 0 beside the 2 that successful writes give in the test above.
TEST_F(RealWindowsTest, AKeyWindowsRefusesToCreateGivesStatusZero) {
  // RegCreateKeyA refuses a path that begins with a backslash.
  EXPECT_EQ(RegWriteString(RegRoot::CurrentUser, "\\Software\\Quorvel tests", "V", "x"), 0);
}

}  // namespace
}  // namespace quorvel
