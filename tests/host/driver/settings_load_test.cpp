// Driver tests, host: the start-up keys and the settings load, with their
// defaults, the product folder name rule, and the precedence of command
// line, remembered settings and description; the remembered settings in
// the simulated registry, with the 255-byte read limit.
#include <gtest/gtest.h>

#include <string>

#include "driver/description.h"
#include "driver/remembered_settings.h"
#include "state/setup_state.h"
#include "host/driver/driver_fixture.h"
#include "platform/registry.h"

namespace quorvel {
namespace {

// Checks how the description file, the registry and the command-line fields become the install
// settings. A test writes setup.ini through Describe, may store registry values through Remember,
// and then calls Load, which fills the state shared through quorvel::Setup(); the expectations
// read that state. Inputs must be in place before Load, and a repeated Load picks up the latest
// ones. A second group calls WriteRememberedSettings and ReadRememberedSettings directly.
constexpr char kExtractDir[] = "C:\\TEMP\\{EXTRACT}\\";
constexpr char kGuid[] = "{11111111-2222-3333-4444-555555555555}";
const std::string kRememberedKey = std::string("SOFTWARE\\Quorvel\\") + kGuid;

class SettingsLoadTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    quorvel::Setup().ExtractDir = kExtractDir;
    quorvel::Setup().SetupIni = quorvel::Setup().ExtractDir + "setup.ini";
  }
  // A description with the product GUID, the given text appended.
  void Describe(const std::string& moreText) {
    // The text starts inside [Info], so moreText lines before a group header of their own still
    // count as [Info] keys; the Web line in InfoAndSettingsValuesAreTaken depends on that.
    WriteFile(quorvel::Setup().SetupIni, std::string("[Info]\r\nTitel = Demo\r\nGUID = ") + kGuid +
                                    "\r\n" + moreText);
  }
  static void Remember(const std::string& name, const std::string& value) {
    // The terminating zero is part of the stored data, so an empty value is stored as one zero
    // byte and not left out.
    host::SetRegistryValue(platform::RegRoot::CurrentUser, kRememberedKey, name, platform::kRegSz,
                           value + '\0');
  }
  // ReadStartupKeys comes first because it fills in Titel and GUID, which the ProgLink default and
  // the remembered key depend on.
  static void Load() {
    ReadStartupKeys();
    LoadSettings();
  }
};

TEST_F(SettingsLoadTest, MissingDescriptionGivesTheDefaults) {
  Load();
  const SetupState& s = quorvel::Setup();
  EXPECT_EQ(s.Titel, "--- unkown ---");
  EXPECT_EQ(s.GUID, "");
  EXPECT_EQ(s.ProgExe, "");
  EXPECT_EQ(s.ProgLink, "--- unkown ---");
  EXPECT_EQ(s.ProposedDir, "C:\\Program Files\\");  // an empty folder, relative to Program Files
  EXPECT_EQ(s.ProductFolderName, "");
  EXPECT_EQ(s.StartMenuFolder, "");
  EXPECT_EQ(s.Bitmap, "splash.tga");
  EXPECT_EQ(s.Desktop, 0);
  EXPECT_FALSE(s.StartProg || s.Reboot || s.NoUninstall || s.StartMenu);
}

// Only ReadStartupKeys runs, so these fields are filled before LoadSettings. The language list
// arrives uncut, with its # and | marks, while the spaces around the mutex name are removed.
TEST_F(SettingsLoadTest, StartupKeysAreReadFromTheirGroups) {
  WriteFile(quorvel::Setup().SetupIni,
            "[Settings]\r\nLanguage = deutsch.lng#7|english.lng#9|\r\nProgExe = demo.exe\r\n"
            "[Info]\r\nTitel = Demo\r\nVersion = 2.1\r\nGUID = {G}\r\nPrgSize = 3 MB\r\n"
            "[Task]\r\nMutexString =   Demo Mutex   \r\n");
  ReadStartupKeys();
  const SetupState& s = quorvel::Setup();
  EXPECT_EQ(s.LanguageList, "deutsch.lng#7|english.lng#9|");
  EXPECT_EQ(s.ProgExe, "demo.exe");
  EXPECT_EQ(s.Titel, "Demo");
  EXPECT_EQ(s.Version, "2.1");
  EXPECT_EQ(s.GUID, "{G}");
  EXPECT_EQ(s.PrgSize, "3 MB");
  EXPECT_EQ(s.MutexString, "Demo Mutex");
}

// An empty string switches an input off: no DefaultDir line, no registry value, or no command-line
// folder.
struct FolderCase {
  const char* name;
  const char* defaultDirLine;  // the Settings line, or empty for none
  const char* rememberedInstallDir;
  const char* installDirArg;
  const char* proposedDir;
  const char* productFolderName;
};

class InstallFolderTest : public SettingsLoadTest,
                          public ::testing::WithParamInterface<FolderCase> {};

TEST_P(InstallFolderTest, ProposesTheFolderAndNamesTheProductFolder) {
  const FolderCase& c = GetParam();
  Describe(std::string("[Settings]\r\n") + c.defaultDirLine + "\r\n");
  if (*c.rememberedInstallDir) Remember("InstallDir", c.rememberedInstallDir);
  quorvel::Setup().InstallDirArg = c.installDirArg;
  Load();
  EXPECT_EQ(quorvel::Setup().ProposedDir, c.proposedDir);
  EXPECT_EQ(quorvel::Setup().ProductFolderName, c.productFolderName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallFolderTest,
    ::testing::Values(
        FolderCase{"MacroMakerProduct", "DefaultDir = %ProgramFiles%Maker\\Demo", "", "",
                   "C:\\Program Files\\Maker\\Demo", "Demo"},
        FolderCase{"TrailingBackslash", "DefaultDir = %ProgramFiles%Maker\\Demo\\", "", "",
                   "C:\\Program Files\\Maker\\Demo\\", "Demo"},
        FolderCase{"MacroThenBackslashDoubles", "DefaultDir = %ProgramFiles%\\Demo", "", "",
                   "C:\\Program Files\\\\Demo", "Demo"},
        FolderCase{"MacroAlone", "DefaultDir = %ProgramFiles%", "", "", "C:\\Program Files\\", ""},
        FolderCase{"NoBackslash", "DefaultDir = Demo", "", "", "C:\\Program Files\\Demo", "Demo"},
        FolderCase{"DriveLetterKept", "DefaultDir = D:\\Apps\\Tool", "", "", "D:\\Apps\\Tool", "Tool"},
        FolderCase{"ThreePercentSignsUseAllOfIt", "DefaultDir = %a%b%\\x\\Demo", "", "",
                   "%a%b%\\x\\Demo", "Demo"},
        FolderCase{"RememberedWinsOverDescription", "DefaultDir = %ProgramFiles%Maker\\Demo",
                   "C:\\Old\\Place\\", "", "C:\\Old\\Place\\", "Demo"},
        FolderCase{"RememberedIsTheDefaultOfDefaultDir", "", "C:\\Old\\Place\\", "",
                   "C:\\Old\\Place\\", "Place"},
        FolderCase{"ArgumentWinsOverRemembered", "DefaultDir = %ProgramFiles%Maker\\Demo",
                   "C:\\Old\\Place\\", "E:\\Chosen\\Here", "E:\\Chosen\\Here", "Demo"},
        FolderCase{"RelativeArgumentGoesBelowProgramFiles", "DefaultDir = Demo", "", "Other",
                   "C:\\Program Files\\Other", "Demo"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// Each step adds a stronger source while the weaker ones stay in place, so a changed result proves
// precedence and not just a fallback.
TEST_F(SettingsLoadTest, StartMenuFolderComesFromArgumentRememberedOrDescription) {
  Describe("[StartMenue]\r\nDefaultDir = %ProgramFiles%Maker\r\n");
  Load();
  EXPECT_EQ(quorvel::Setup().StartMenuFolder, "%ProgramFiles%Maker");  // no macros here

  Remember("StartMenu", "Remembered\\Folder");
  Load();
  EXPECT_EQ(quorvel::Setup().StartMenuFolder, "Remembered\\Folder");

  quorvel::Setup().StartMenuArg = "From\\Argument";
  Load();
  EXPECT_EQ(quorvel::Setup().StartMenuFolder, "From\\Argument");
}

TEST_F(SettingsLoadTest, ProgLinkAbsentIsTheTitleAndEmptyStaysEmpty) {
  Describe("");
  Load();
  EXPECT_EQ(quorvel::Setup().ProgLink, "Demo");
  Describe("[StartMenue]\r\nProgLink =\r\n");
  Load();
  EXPECT_EQ(quorvel::Setup().ProgLink, "");
}

// 256 is 0x100 with low byte 0, so StartProg is off; 257 is 0x101 with low byte 1, so Reboot is
// on; -1 has low byte 0xFF, so NoUninstall is on; x is no number and counts as 0. Desktop keeps
// the whole 256.
TEST_F(SettingsLoadTest, SwitchesCountByTheirLowEightBitsAndDesktopByAll32) {
  Describe("[Task]\r\nStartProg = 256\r\nReboot = 257\r\nNoUninstall = -1\r\nStartMenu = x\r\n"
           "Desktop = 256\r\nProgParameter = -silent \r\nScriptFile = after.vbs\r\n");
  Load();
  const SetupState& s = quorvel::Setup();
  EXPECT_FALSE(s.StartProg);
  EXPECT_TRUE(s.Reboot);
  EXPECT_TRUE(s.NoUninstall);
  EXPECT_FALSE(s.StartMenu);
  EXPECT_EQ(s.Desktop, 256);
  EXPECT_EQ(s.ProgParameter, "-silent");
  EXPECT_EQ(s.ScriptFile, "after.vbs");
}

TEST_F(SettingsLoadTest, RememberedDesktopChoiceWinsOverTheDescription) {
  Describe("[Task]\r\nDesktop = 1\r\n");
  Remember("DesktopIcon", "0");
  Load();
  EXPECT_EQ(quorvel::Setup().Desktop, 0);
  // An empty remembered value counts as none, so the description's 1 applies again.
  Remember("DesktopIcon", "");
  Load();
  EXPECT_EQ(quorvel::Setup().Desktop, 1);
}

TEST_F(SettingsLoadTest, InfoAndSettingsValuesAreTaken) {
  Describe("Web = http://example.invalid/demo\r\n[Settings]\r\nNoCopyExt = ini|txt|\r\n"
           "Bitmap = side.bmp\r\n");
  Load();
  EXPECT_EQ(quorvel::Setup().Web, "http://example.invalid/demo");
  EXPECT_EQ(quorvel::Setup().NoCopyExt, "ini|txt|");
  EXPECT_EQ(quorvel::Setup().Bitmap, "side.bmp");
}

TEST_F(SettingsLoadTest, RememberedSettingsOfAnotherProductAreNotUsed) {
  Describe("[Settings]\r\nDefaultDir = Demo\r\n");
  // The value name is the one the load looks for, so this folder would win over DefaultDir if the
  // key were chosen without the GUID.
  host::SetRegistryValue(platform::RegRoot::CurrentUser, "SOFTWARE\\Quorvel\\{OTHER}", "InstallDir",
                         platform::kRegSz, std::string("C:\\Other\\") + '\0');
  Load();
  EXPECT_EQ(quorvel::Setup().ProposedDir, "C:\\Program Files\\Demo");
}

class RememberedSettingsTest : public DriverTest {};

TEST_F(RememberedSettingsTest, WriteThenReadGivesTheSameValuesStoredAsText) {
  WriteRememberedSettings(kGuid, {"C:\\Apps\\Demo\\", "Maker\\Demo", "1"});
  const RememberedSettings read = ReadRememberedSettings(kGuid);
  EXPECT_EQ(read.installDir, "C:\\Apps\\Demo\\");
  EXPECT_EQ(read.startMenu, "Maker\\Demo");
  EXPECT_EQ(read.desktopIcon, "1");

  std::string bytes;
  uint32_t type = 0;
  ASSERT_TRUE(platform::RegQueryValueBytes(platform::RegRoot::CurrentUser, kRememberedKey,
                                           "StartMenu", 255, &bytes, &type));
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(bytes, std::string("Maker\\Demo") + '\0');
}

TEST_F(RememberedSettingsTest, ProductsKeepSeparateValuesAndNoKeyReadsEmpty) {
  WriteRememberedSettings("{A}", {"C:\\A\\", "", "0"});
  const RememberedSettings other = ReadRememberedSettings("{B}");
  EXPECT_EQ(other.installDir, "");
  EXPECT_EQ(other.desktopIcon, "");
  EXPECT_EQ(ReadRememberedSettings("{A}").installDir, "C:\\A\\");
  // An empty GUID reads the parent key, where nothing is written.
  EXPECT_EQ(ReadRememberedSettings("").installDir, "");
  // Reading the missing {B} key must not create it.
  EXPECT_FALSE(host::RegistryKeyExists(platform::RegRoot::CurrentUser, "SOFTWARE\\Quorvel\\{B}"));
}

TEST_F(RememberedSettingsTest, A254CharacterValueFitsAnd255DoesNot) {
  // The 255-byte limit includes the terminating zero: 3 + 251 = 254 characters need 255 bytes and
  // fit, while one more character needs 256. The longer value reads as empty, not cut short, and
  // the value beside it still reads.
  const std::string fits = "C:\\" + std::string(251, 'a');  // 254 characters
  WriteRememberedSettings(kGuid, {fits, fits + "b", ""});
  const RememberedSettings read = ReadRememberedSettings(kGuid);
  EXPECT_EQ(read.installDir, fits);
  EXPECT_EQ(read.startMenu, "");
}

TEST_F(RememberedSettingsTest, EmptyValuesAreWrittenAndReadAsEmpty) {
  WriteRememberedSettings(kGuid, {"C:\\Apps\\", "", "0"});
  std::string bytes;
  // The raw query is needed here, because ReadRememberedSettings gives an empty string for an
  // empty value and for a missing one.
  ASSERT_TRUE(platform::RegQueryValueBytes(platform::RegRoot::CurrentUser, kRememberedKey,
                                           "StartMenu", 255, &bytes));
  EXPECT_EQ(bytes, std::string(1, '\0'));
  EXPECT_EQ(ReadRememberedSettings(kGuid).desktopIcon, "0");
}

}  // namespace
}  // namespace quorvel
