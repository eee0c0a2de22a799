// Driver tests, host: the steps that the wizard's installation will share
// with "/Q" (folder and environment, copying with progress, the uninstall
// entry's condition) and the end steps after the wizard.
#include "driver/install_sequence.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/end_steps.h"
#include "state/setup_state.h"
#include "host/driver/driver_fixture.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace quorvel {
namespace {

// Calls single installation steps directly instead of running the whole installer, so each rule
// can be checked alone. The fixtures fill the global run state that the steps read, a test adds
// its files or fields and calls one step, and the result is read back from that state, the
// sandbox, the registry or the recorded process starts. State and sandbox are shared by the whole
// process, so the fixtures' set-up chain must run base first.
constexpr char kExtractDir[] = "C:\\TEMP\\{EXTRACT}\\";
constexpr char kInstallDir[] = "C:\\Apps\\Maker\\Demo\\";

class InstallStepsTest : public DriverTest {
 protected:
  void SetUp() override {
    // Must come first: it resets the run state, which would wipe the fields set below.
    DriverTest::SetUp();
    SetupState& s = quorvel::Setup();
    s.ExtractDir = kExtractDir;
    // Only the path is set. A test that needs setup.ini writes the file itself.
    s.SetupIni = s.ExtractDir + "setup.ini";
    s.ProgExe = "demo.exe";
    s.ProgLink = "Demo";
    s.Titel = "Demo";
  }
};

TEST_F(InstallStepsTest, SetInstallDirAddsTheBackslashAndSetsTheEnvironment) {
  SetInstallDir("C:\\Apps\\Demo");
  EXPECT_EQ(quorvel::Setup().InstallDir, "C:\\Apps\\Demo\\");
  std::string environment;
  ASSERT_TRUE(platform::EnvironmentValue("InstallDir", &environment));
  EXPECT_EQ(environment, "C:\\Apps\\Demo\\");
  // A path that already ends in a backslash must not get a second one.
  SetInstallDir("C:\\Apps\\Other\\");
  EXPECT_EQ(quorvel::Setup().InstallDir, "C:\\Apps\\Other\\");
}

// At namespace scope, so that the lambdas passed to the copy can reach them without captures. The
// test zeroes them before use.
uint64_t progressTotal = 0;
int progressCalls = 0;

TEST_F(InstallStepsTest, CopyCreatesTheFolderPathAndReportsProgressPerEntry) {
  // The pack stands alone here, with no stub in front of it, hence data offset 0.
  WriteFile(std::string(kExtractDir) + "setup.pck",
            PackBytes({FileEntry("a.exe", "12345"), FileEntry("sub\\b.txt", "678")}, 0));
  SetInstallDir(kInstallDir);
  progressTotal = 0;
  progressCalls = 0;
  // The second callback gets the total in bytes, 5 + 3 = 8. The first is called once per entry, so
  // twice.
  CopyProgramFiles([] { ++progressCalls; }, [](uint64_t total) { progressTotal = total; });
  EXPECT_EQ(progressTotal, 8u);
  EXPECT_EQ(progressCalls, 2);
  EXPECT_EQ(ReadFile(std::string(kInstallDir) + "a.exe"), "12345");
  // The pack has no entry for the folder "sub", so the copy has to create it for the file.
  EXPECT_EQ(ReadFile(std::string(kInstallDir) + "sub\\b.txt"), "678");
}

TEST_F(InstallStepsTest, CopyWithoutSetupPckLeavesAnEmptyFolder) {
  SetInstallDir(kInstallDir);
  CopyProgramFiles();
  EXPECT_TRUE(Exists(kInstallDir));
}

// One row per condition. Where no entry is made, keyName is the key that must be absent.
struct EntryCase {
  const char* name;
  const char* guid;
  const char* progLink;
  bool noUninstall;
  bool made;
  const char* keyName;
};

class UninstallEntryStepTest : public InstallStepsTest,
                               public ::testing::WithParamInterface<EntryCase> {};

TEST_P(UninstallEntryStepTest, NeedsProgLinkAndNoNoUninstall) {
  const EntryCase& c = GetParam();
  SetupState& s = quorvel::Setup();
  s.GUID = c.guid;
  s.ProgLink = c.progLink;
  s.NoUninstall = c.noUninstall;
  SetInstallDir(kInstallDir);
  // The return value and the registry must tell the same story, so both are held against `made`.
  EXPECT_EQ(MakeUninstallEntryStep(), c.made);
  const std::string key =
      std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + c.keyName;
  EXPECT_EQ(host::RegistryKeyExists(platform::RegRoot::LocalMachine, key), c.made);
  if (c.made) {
    std::string name;
    ASSERT_TRUE(platform::RegQueryValueBytes(platform::RegRoot::LocalMachine, key, "DisplayName",
                                             255, &name));
    EXPECT_EQ(name, std::string("Demo  ") + '\0');  // an empty version keeps the two blanks
  }
}

// A missing GUID only changes the key's name, to ProgLink. An empty ProgLink prevents the entry
// even when there is a GUID.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallEntryStepTest,
    ::testing::Values(EntryCase{"NamedByGuid", "{G}", "Demo", false, true, "{G}"},
                      EntryCase{"NamedByProgLinkWithoutGuid", "", "Demo", false, true, "Demo"},
                      EntryCase{"EmptyProgLink", "{G}", "", false, false, "{G}"},
                      EntryCase{"NoUninstall", "{G}", "Demo", true, false, "{G}"}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST_F(InstallStepsTest, AuthorAndEMailAreReadFromInfo) {
  // The extra blanks around "Ann" must be trimmed when the value is read.
  WriteFile(quorvel::Setup().SetupIni, "[Info]\r\nAuthor =  Ann \r\nEMail = ann@example.invalid\r\n");
  ReadAuthorAndEMail();
  EXPECT_EQ(quorvel::Setup().Author, "Ann");
  EXPECT_EQ(quorvel::Setup().EMail, "ann@example.invalid");
}

class EndStepsTest : public InstallStepsTest {
 protected:
  void SetUp() override {
    InstallStepsTest::SetUp();
    // Gives the extraction folder a file, so that its removal can be observed.
    WriteFile(std::string(kExtractDir) + "DedivOD.exe", "MZ helper");
    SetInstallDir(kInstallDir);
  }
};

TEST_F(EndStepsTest, AfterAnInstallationDedivODRunsThenTheProgramStarts) {
  WriteFile(std::string(kInstallDir) + "demo.exe", "MZ demo");
  quorvel::Setup().StartProg = true;
  // Set only to show that it is left out: the second start below has no parameters.
  quorvel::Setup().ProgParameter = "-not-for-the-start";
  RunEndSteps(false);
  ASSERT_EQ(host::ProcessStarts().size(), 2u);
  EXPECT_EQ(host::ProcessStarts()[0].commandLine, std::string("\"") + kExtractDir + "DedivOD.exe\"");
  EXPECT_EQ(host::ProcessStarts()[1].commandLine, std::string("\"") + kInstallDir + "demo.exe\"");
  EXPECT_EQ(host::ProcessStarts()[1].workingFolder, kInstallDir);
  EXPECT_FALSE(Exists(kExtractDir));
  EXPECT_EQ(host::RestartPrompts(), 0);
}

TEST_F(EndStepsTest, CancelledRunsNoHelperAndAMissingProgramIsNotStarted) {
  quorvel::Setup().StartProg = true;
  RunEndSteps(true);
  EXPECT_TRUE(host::ProcessStarts().empty());
  EXPECT_FALSE(Exists(kExtractDir));
}

TEST_F(EndStepsTest, RestartQuestionReplacesTheProgramStart) {
  WriteFile(std::string(kInstallDir) + "demo.exe", "MZ demo");
  quorvel::Setup().StartProg = true;
  quorvel::Setup().Reboot = true;
  // Mode 2 keeps the helper from running, so an empty start list shows that the restart question
  // replaced the program start.
  quorvel::Setup().HelperMode = 2;
  RunEndSteps(false);
  EXPECT_EQ(host::RestartPrompts(), 1);
  EXPECT_TRUE(host::ProcessStarts().empty());
}

TEST_F(EndStepsTest, AFileThatStaysKeepsTheExtractionFolder) {
  // A busy file cannot be deleted: simulated by a subfolder, which the
  // removal never enters.
  WriteFile(std::string(kExtractDir) + "sub\\busy.dat", "x");
  RunEndSteps(true);
  // The files that can be deleted still go. Only the folder with the stubborn one stays.
  EXPECT_FALSE(Exists(std::string(kExtractDir) + "DedivOD.exe"));
  EXPECT_TRUE(Exists(std::string(kExtractDir) + "sub\\busy.dat"));
}

}  // namespace
}  // namespace quorvel
