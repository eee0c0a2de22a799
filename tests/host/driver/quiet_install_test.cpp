// Driver tests, host: "setup.exe /Q" from start to end against the
// simulated Windows, with an installer whose outer pack and setup.pck are
// real packs: the installed files, the uninstall entry, the shortcuts,
// uninstall.dat, "DedivOD.exe", the restart question, and the extraction
// folder gone afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/entry.h"
#include "state/setup_state.h"
#include "host/driver/driver_fixture.h"
#include "payload/ini_document.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"

namespace quorvel {
namespace {

// Runs the whole installer in-process and inspects what it leaves in the simulated Windows.
// Description() supplies the text of setup.ini and ProgramFiles() the content of setup.pck;
// Install() packs both behind the fake stub, sets the command line and calls RunSetup(). The run
// state is not reset afterwards, so tests can still read its folders, links and failures. Older
// files, registry values and simulated faults have to be in place before Install(), because the
// run is over when it returns.
constexpr char kGuid[] = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
constexpr char kInstallDir[] = "C:\\Program Files\\Maker\\Demo\\";
constexpr char kDesktopLink[] = "C:\\Users\\user\\Desktop\\Demo.lnk";
constexpr char kProgramsFolder[] =
    "C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
// Ends in the GUID because Description() gives one. The key would otherwise be named by ProgLink.
const std::string kUninstallKey =
    std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kGuid;

// Both arguments are pasted in as they are, so each line in them must end with a line break, or
// the next group header would be joined to it. Without a ProgLink line the links are still named
// Demo, while a ProgLink line with no value gives an empty name.
std::string Description(const std::string& taskLines,
                        const std::string& startMenuLines = "DefaultDir = Maker\\Demo\r\n") {
  // DefaultDir has no backslash after %ProgramFiles%: the expanded value brings its own, and the
  // result is kInstallDir.
  return std::string("[Info]\r\nTitel = Demo\r\nVersion = 1.5\r\nGUID = ") + kGuid +
         "\r\nWeb = http://example.invalid/demo\r\nAuthor = Ann Author\r\n"
         "EMail = ann@example.invalid\r\n"
         "[Settings]\r\nProgExe = demo.exe\r\nDefaultDir = %ProgramFiles%Maker\\Demo\r\n"
         "NoCopyExt = ini|\r\n"
         "[Task]\r\n" + taskLines +
         "[StartMenue]\r\n" + startMenuLines;
}

// Travels in setup.pck like any program file. After the copy, the run adds what is known only
// then, such as ProgDir and the shortcut paths.
const char kTemplate[] =
    "; uninstall log\r\n[Settings]\r\nProgName = Demo\r\nVersion = 1.5\r\n[Files]\r\nF0001 = demo.exe\r\n";

// Each entry serves a check: a plain file, one in a subfolder, one with the extension that
// NoCopyExt protects, the log template, and a folder without files, which exists only through its
// own entry.
std::vector<PackWriterEntry> ProgramFiles() {
  PackWriterEntry folder;
  folder.name = "empty\\";
  folder.folder = true;
  return {FileEntry("demo.exe", "MZ demo program"), FileEntry("docs\\readme.txt", "Read me."),
          FileEntry("demo.ini", "[Options]\r\nFresh = 1\r\n"), FileEntry("uninstall.dat", kTemplate),
          folder};
}

// Returns the raw bytes, so a text value still has its closing zero byte and the expected strings
// must add one. The marker keeps an absent value apart from an empty one.
std::string RegistryText(const std::string& key, const std::string& name) {
  std::string bytes;
  if (!platform::RegQueryValueBytes(platform::RegRoot::LocalMachine, key, name, 1024, &bytes))
    return "<missing>";
  return bytes;
}

std::string LittleEndianDword(uint32_t number) {
  return {static_cast<char>(number & 0xFF), static_cast<char>(number >> 8 & 0xFF),
          static_cast<char>(number >> 16 & 0xFF), static_cast<char>(number >> 24)};
}

std::string IniValue(const std::string& path, const std::string& group, const std::string& key) {
  IniOpen(path);
  IniSelectGroup(group.c_str());
  std::string value = IniReadString(key.c_str(), "<missing>");
  IniClose();
  return value;
}

class QuietInstallTest : public DriverTest {
 protected:
  // Meant to be called once per test: the state is reset in the fixture's SetUp(), not here, so a
  // second run would start from what the first one left.
  void Install(const std::string& description, const std::string& arguments = "/Q",
               std::vector<PackWriterEntry> outerFiles = {}) {
    WriteInstaller(InstallerBytes(description, ProgramFiles(), std::move(outerFiles)));
    SetArguments(arguments);
    exitCode_ = RunSetup();
  }
  // Stays -1 until a run has finished, so it cannot be mistaken for success.
  int exitCode_ = -1;
};

TEST_F(QuietInstallTest, InstallsFilesEntryShortcutsAndLog) {
  WriteFile(std::string(kInstallDir) + "demo.ini", "kept by the user");
  Install(Description("Desktop = 1\r\nStartMenu = 1\r\nProgParameter = -fast\r\n"));
  EXPECT_EQ(exitCode_, 0);
  const std::string installDir = kInstallDir;
  EXPECT_EQ(quorvel::Setup().InstallDir, installDir);

  // Files with their bytes and times; the protected extension stays.
  EXPECT_EQ(ReadFile(installDir + "demo.exe"), "MZ demo program");
  EXPECT_EQ(ReadFile(installDir + "docs\\readme.txt"), "Read me.");
  EXPECT_EQ(ReadFile(installDir + "demo.ini"), "kept by the user");
  EXPECT_TRUE(platform::IsFolder(installDir + "empty"));
  uint64_t created = 0, written = 0;
  ASSERT_TRUE(platform::GetFileTimes(installDir + "demo.exe", &created, &written));
  EXPECT_EQ(written, kFixtureWritten);

  // The uninstall entry, read back from the registry.
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayName"), std::string("Demo  1.5") + '\0');
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayIcon"), installDir + "demo.exe" + '\0');
  EXPECT_EQ(RegistryText(kUninstallKey, "Publisher"), std::string("Ann Author") + '\0');
  EXPECT_EQ(RegistryText(kUninstallKey, "URLInfoAbout"),
            std::string("http://example.invalid/demo") + '\0');
  EXPECT_EQ(RegistryText(kUninstallKey, "Contact"), std::string("ann@example.invalid") + '\0');
  EXPECT_EQ(RegistryText(kUninstallKey, "UninstallString"),
            "\"" + installDir + "uninstall.exe\"" + '\0');
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayVersion"), std::string("1.5") + '\0');
  EXPECT_EQ(RegistryText(kUninstallKey, "InstallLocation"), installDir + '\0');
  EXPECT_EQ(RegistryText(kUninstallKey, "QuietUninstallString"),
            "\"" + installDir + "uninstall.exe\" /Q" + '\0');
  // The size of setup.pck's files in KB, rounded up, as a REG_DWORD.
  uint64_t packed = 0;
  for (const PackWriterEntry& entry : ProgramFiles()) packed += entry.data.size();
  const uint32_t kb = static_cast<uint32_t>((packed + 1023) / 1024);
  ASSERT_GT(kb, 0u);
  EXPECT_EQ(RegistryText(kUninstallKey, "EstimatedSize"), LittleEndianDword(kb));
  EXPECT_EQ(RegistryText(kUninstallKey, "NoModify"), LittleEndianDword(1));
  EXPECT_EQ(RegistryText(kUninstallKey, "NoRepair"), LittleEndianDword(1));

  // The desktop shortcut and the start-menu group.
  platform::ShellLinkData link;
  ASSERT_TRUE(platform::LoadShellLink(kDesktopLink, &link));
  EXPECT_EQ(link.target, installDir + "demo.exe");
  EXPECT_EQ(link.workingFolder, installDir);
  EXPECT_EQ(link.arguments, "-fast");
  EXPECT_EQ(link.iconFile, installDir + "demo.exe");
  EXPECT_EQ(quorvel::Setup().DesktopLink, kDesktopLink);
  const std::string startMenuDir = std::string(kProgramsFolder) + "Maker\\Demo\\";
  EXPECT_EQ(quorvel::Setup().StartMenuDir, startMenuDir);
  ASSERT_TRUE(platform::LoadShellLink(startMenuDir + "Demo.lnk", &link));
  EXPECT_EQ(link.target, installDir + "demo.exe");

  // uninstall.dat completed from the template.
  const std::string log = installDir + "uninstall.dat";
  EXPECT_EQ(IniValue(log, "Settings", "ProgName"), "Demo");
  EXPECT_EQ(IniValue(log, "Settings", "ProgDir"), installDir);
  EXPECT_EQ(IniValue(log, "Settings", "DesktopIcon"), kDesktopLink);
  EXPECT_EQ(IniValue(log, "Settings", "StartMenu"), startMenuDir);
  EXPECT_EQ(IniValue(log, "UserTask", "Number"), "0");

  // Nothing remembered, no restart question, no program started, no box.
  EXPECT_FALSE(host::RegistryKeyExists(platform::RegRoot::CurrentUser,
                                       std::string("SOFTWARE\\Quorvel\\") + kGuid));
  EXPECT_EQ(host::RestartPrompts(), 0);
  EXPECT_TRUE(host::ProcessStarts().empty());
  EXPECT_TRUE(host::MessageBoxCalls().empty());
  EXPECT_TRUE(FoldersInTemp().empty());
}

TEST_F(QuietInstallTest, NoUninstallMakesNeitherEntryNorLog) {
  Install(Description("NoUninstall = 1\r\n"));
  EXPECT_EQ(ReadFile(std::string(kInstallDir) + "demo.exe"), "MZ demo program");
  EXPECT_FALSE(host::RegistryKeyExists(platform::RegRoot::LocalMachine, kUninstallKey));
  // The template is still copied as a file of the pack, but stays byte for byte as it was, since
  // no log is completed.
  EXPECT_EQ(ReadFile(std::string(kInstallDir) + "uninstall.dat"), kTemplate);
  EXPECT_FALSE(Exists(kDesktopLink));  // Desktop defaults to 0
  EXPECT_TRUE(FoldersInTemp().empty());
}

TEST_F(QuietInstallTest, EmptyProgLinkMakesNoEntryAndANamelessDesktopLink) {
  // The second argument replaces the default start-menu lines. The key is present with no value,
  // which is not the same as leaving it out.
  Install(Description("Desktop = 1\r\n", "ProgLink =\r\n"));
  EXPECT_FALSE(host::RegistryKeyExists(platform::RegRoot::LocalMachine, kUninstallKey));
  EXPECT_EQ(quorvel::Setup().DesktopLink, "C:\\Users\\user\\Desktop\\.lnk");
  EXPECT_TRUE(Exists("C:\\Users\\user\\Desktop\\.lnk"));
}

TEST_F(QuietInstallTest, RebootAsksOnceAfterTheExtractionFolderIsGone) {
  // StartProg is set too, to show that a quiet run ignores it.
  Install(Description("Reboot = 1\r\nStartProg = 1\r\n"));
  EXPECT_EQ(host::RestartPrompts(), 1);
  EXPECT_TRUE(host::ProcessStarts().empty());  // "/Q" never starts the program
  EXPECT_TRUE(FoldersInTemp().empty());
}

TEST_F(QuietInstallTest, DedivODRunsInTheExtractionFolderAndSeesInstallDir) {
  const int handlesBefore = host::OpenProcessHandles();
  // The helper belongs to the outer pack, beside setup.ini, and is not one of the installed files.
  Install(Description(""), "/Q", {FileEntry("DedivOD.exe", "MZ helper")});
  ASSERT_EQ(host::ProcessStarts().size(), 1u);
  const host::ProcessStart& start = host::ProcessStarts()[0];
  // The path remains in the run state although the folder itself is gone by now.
  const std::string extractDir = quorvel::Setup().ExtractDir;
  EXPECT_EQ(start.commandLine, "\"" + extractDir + "DedivOD.exe\"");
  EXPECT_EQ(start.workingFolder, extractDir);
  // The variable must be set before the helper starts, as this is the environment the process was
  // given.
  EXPECT_EQ(start.installDirEnvironment, kInstallDir);
  EXPECT_FALSE(start.throughShell);
  EXPECT_EQ(host::OpenProcessHandles(), handlesBefore);  // released after the wait
  EXPECT_TRUE(FoldersInTemp().empty());
}

struct HelperModeCase {
  const char* arguments;
  size_t starts;
};

class DedivODModeTest : public QuietInstallTest,
                        public ::testing::WithParamInterface<HelperModeCase> {};

// The helper is packed in every case, so only the /R switch decides. With no /R at all it does
// run, as the test above shows.
TEST_P(DedivODModeTest, RunsOnlyInModesOneAndThree) {
  Install(Description(""), GetParam().arguments, {FileEntry("DedivOD.exe", "MZ helper")});
  EXPECT_EQ(host::ProcessStarts().size(), GetParam().starts);
  EXPECT_TRUE(FoldersInTemp().empty());
}

// Only the low byte of the number counts: 259 is 256 + 3 and acts as 3. A bare /R selects no
// running mode, and -3, whose low byte is 253, is neither 1 nor 3.
INSTANTIATE_TEST_SUITE_P(Modes, DedivODModeTest,
                         ::testing::Values(HelperModeCase{"/Q /R:1", 1}, HelperModeCase{"/Q /R:3", 1},
                                           HelperModeCase{"/Q /R:2", 0}, HelperModeCase{"/Q /R", 0},
                                           HelperModeCase{"/Q /R:259", 1},  // 259 & 0xFF = 3
                                           HelperModeCase{"/Q /R:-3", 0}));

TEST_F(QuietInstallTest, FolderFromTheCommandLineAndRememberedDesktopChoice) {
  // The choice remembered for this GUID says no desktop shortcut, and it must win over Desktop = 1
  // in the description.
  host::SetRegistryValue(platform::RegRoot::CurrentUser, std::string("SOFTWARE\\Quorvel\\") + kGuid,
                         "DesktopIcon", platform::kRegSz, std::string("0") + '\0');
  // The quotes enclose the whole switch because the folder contains a blank. The path has no
  // closing backslash; the run adds it.
  Install(Description("Desktop = 1\r\n"), "\"/P:C:\\Custom Place\\Demo\" /Q");
  EXPECT_EQ(quorvel::Setup().InstallDir, "C:\\Custom Place\\Demo\\");
  EXPECT_EQ(ReadFile("C:\\Custom Place\\Demo\\demo.exe"), "MZ demo program");
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayIcon"),
            std::string("C:\\Custom Place\\Demo\\demo.exe") + '\0');
  EXPECT_FALSE(Exists(kDesktopLink));
  std::string environment;
  ASSERT_TRUE(platform::EnvironmentValue("InstallDir", &environment));
  EXPECT_EQ(environment, "C:\\Custom Place\\Demo\\");
}

TEST_F(QuietInstallTest, EmptyStartMenuFolderNameUsesTheProgramName) {
  Install(Description("StartMenu = 1\r\n", ""));
  // The folder takes its name from demo.exe without the extension, hence the small d, while the
  // link inside is still called Demo.
  EXPECT_EQ(quorvel::Setup().StartMenuDir, std::string(kProgramsFolder) + "demo\\");
  EXPECT_TRUE(Exists(std::string(kProgramsFolder) + "demo\\Demo.lnk"));
}

// An update over an older version that meets a read-only file, a read-only
// log, a held program and a shortcut that cannot be saved: every old file
// stays whole, each failure is named once, and the run ends with 3.
TEST_F(QuietInstallTest, WhatIsLeftUndoneIsNamedAndEndsWithThree) {
  const std::string installDir = kInstallDir;
  const std::string oldLog = "; older log\r\n[Settings]\r\nProgName = Demo\r\n";
  WriteFile(installDir + "demo.exe", "MZ old program");
  WriteFile(installDir + "docs\\readme.txt", "Old read me.");
  WriteFile(installDir + "uninstall.dat", oldLog);
  // Write permission is taken from the files only, not from their folders, so the fixture can
  // still remove the sandbox afterwards.
  for (const char* name : {"docs\\readme.txt", "uninstall.dat"}) {
    ASSERT_EQ(chmod(host::HostPath(installDir + name).c_str(), 0444), 0);
  }
  host::HoldFileInUse(installDir + "demo.exe");
  // Matches the path of the desktop link, so saving it fails while the other files are not
  // affected.
  host::FailFileOpensContaining("Desktop\\Demo.lnk");
  Install(Description("Desktop = 1\r\n"));

  EXPECT_EQ(exitCode_, kIncompleteExitCode);
  EXPECT_EQ(ReadFile(installDir + "demo.exe"), "MZ old program");
  EXPECT_EQ(ReadFile(installDir + "docs\\readme.txt"), "Old read me.");
  // The old log is neither replaced by the template nor completed in place, so it still describes
  // the older version.
  EXPECT_EQ(ReadFile(installDir + "uninstall.dat"), oldLog);
  const std::vector<Failure>& failures = quorvel::Setup().Failures;
  // The order follows the run: files as they stand in the pack, then the shortcut. demo.exe is not
  // among them, because a held file is queued for the restart and not counted as failed.
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0].kind, FailureKind::File);
  EXPECT_EQ(failures[0].what, installDir + "docs\\readme.txt");
  EXPECT_EQ(failures[1].kind, FailureKind::File);
  EXPECT_EQ(failures[1].what, installDir + "uninstall.dat");
  EXPECT_EQ(failures[2].kind, FailureKind::Shortcut);
  EXPECT_EQ(failures[2].what, kDesktopLink);
  // The held program waits beside itself for the restart, which is asked for.
  ASSERT_EQ(host::RestartOperations().size(), 1u);
  EXPECT_EQ(host::RestartOperations()[0].to, installDir + "demo.exe");
  // The new bytes are already on disk under another name. The restart only has to move them over
  // the old program.
  EXPECT_EQ(ReadFile(host::RestartOperations()[0].from), "MZ demo program");
  // The description does not set Reboot. The queued file alone brings up the question.
  EXPECT_EQ(host::RestartPrompts(), 1);
  EXPECT_TRUE(FoldersInTemp().empty());
}

// Without the right to write HKEY_LOCAL_MACHINE the files are installed,
// and each value of the uninstall entry is counted as not set.
TEST_F(QuietInstallTest, UninstallEntryThatCannotBeWrittenIsCounted) {
  host::DenyRegistryWrites(platform::RegRoot::LocalMachine);
  Install(Description(""));
  EXPECT_EQ(exitCode_, kIncompleteExitCode);
  EXPECT_EQ(ReadFile(std::string(kInstallDir) + "demo.exe"), "MZ demo program");
  std::vector<std::string> values;
  for (const Failure& failure : quorvel::Setup().Failures) {
    EXPECT_EQ(failure.kind, FailureKind::RegistryValue);
    values.push_back(failure.what);
  }
  const std::string key = kUninstallKey + "\\";
  EXPECT_EQ(values, (std::vector<std::string>{key + "DisplayName", key + "DisplayIcon",
                                              key + "Publisher", key + "URLInfoAbout",
                                              key + "HelpLink", key + "Contact",
                                              key + "UninstallString", key + "DisplayVersion",
                                              key + "InstallLocation", key + "QuietUninstallString",
                                              key + "EstimatedSize", key + "NoModify",
                                              key + "NoRepair"}));
}

// A held file alone is done once Windows restarts: 0, and the question.
TEST_F(QuietInstallTest, HeldProgramIsQueuedAndTheRunAsksForTheRestart) {
  // There has to be an old program in place, as only an existing file can be held.
  WriteFile(std::string(kInstallDir) + "demo.exe", "MZ old program");
  host::HoldFileInUse(std::string(kInstallDir) + "demo.exe");
  Install(Description(""));
  // Unlike the run above that ends with 3, nothing is left undone here, so a pending restart by
  // itself is no failure.
  EXPECT_EQ(exitCode_, 0);
  EXPECT_TRUE(quorvel::Setup().Failures.empty());
  EXPECT_EQ(host::RestartOperations().size(), 1u);
  EXPECT_EQ(host::RestartPrompts(), 1);
}

}  // namespace
}  // namespace quorvel
