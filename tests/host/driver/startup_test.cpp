// Driver tests, host: start-up up to the hand-over. The extraction folder
// and "SetupExeDir", the running-product warning, "RuzaveVA.exe" ending the
// run, a damaged installer, and the run without "/Q"; on every path the
// extraction folder is gone at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/entry.h"
#include "state/setup_state.h"
#include "host/driver/driver_fixture.h"
#include "platform/host/host_form.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace quorvel {
namespace {

// Runs the whole of RunSetup against a simulated system and judges it by its traces: exit code,
// message boxes, process starts, the installed demo.exe and what is left in the temporary folder.
// StartupTest::Run builds an installer, writes it, sets the arguments and starts the run.
// Simulated answers, mutexes, processes and exit codes must be set before that call. The
// damaged-installer tests have their own run method, since they change the bytes between building
// and writing.
constexpr char kDemoExe[] = "C:\\Program Files\\Demo\\demo.exe";

// The text ends inside [Task], so taskLines needs no group header. DefaultDir = Demo resolves to
// the folder below Program Files that kDemoExe names.
std::string Description(const std::string& taskLines) {
  return "[Info]\r\nTitel = Demo\r\n[Settings]\r\nProgExe = demo.exe\r\nDefaultDir = Demo\r\n"
         "Language = english.lng\r\n[Task]\r\n" +
         taskLines;
}

// Texts of our own, so that the warning can be checked exactly.
PackWriterEntry LanguageFile() {
  // The name must match the Language key in Description, or the texts checked in the warning tests
  // are not the ones loaded.
  return FileEntry("english.lng",
                   "[Requester]\r\nRQ4_Titel = Warning\r\nRQ4_Msg = Close $Titel; $Titel runs.\r\n"
                   "RQ4_Msg2 = Then OK.\r\n");
}

class StartupTest : public DriverTest {
 protected:
  // The demo.exe list is what gets installed; outerFiles go into the extraction folder instead,
  // and the language file joins them in each run.
  int Run(const std::string& taskLines, const std::string& arguments,
          std::vector<PackWriterEntry> outerFiles = {}) {
    outerFiles.push_back(LanguageFile());
    WriteInstaller(InstallerBytes(Description(taskLines), {FileEntry("demo.exe", "MZ demo")},
                                  std::move(outerFiles)));
    SetArguments(arguments);
    return RunSetup();
  }
  static bool Installed() { return Exists(kDemoExe); }
};

TEST_F(StartupTest, ExtractionFolderIsANewGuidInTheTemporaryFolder) {
  EXPECT_EQ(Run("", "/Q"), 0);
  const SetupState& s = quorvel::Setup();
  // 8 characters of C:\TEMP\, 38 of the GUID with its braces and one backslash make 47. ASSERT
  // stops on a wrong length, because the lines below index into the string; the closing brace is
  // at 8 + 37 = 45.
  ASSERT_EQ(s.ExtractDir.size(), std::string("C:\\TEMP\\").size() + 38 + 1);
  EXPECT_EQ(s.ExtractDir.substr(0, 8), "C:\\TEMP\\");
  EXPECT_EQ(s.ExtractDir[8], '{');
  EXPECT_EQ(s.ExtractDir.substr(8 + 37), "}\\");
  EXPECT_EQ(s.SetupIni, s.ExtractDir + "setup.ini");
  EXPECT_TRUE(Installed());
  EXPECT_TRUE(FoldersInTemp().empty());
}

TEST_F(StartupTest, ExeDirEndsAtTheLastSeparatorAndIsInTheEnvironment) {
  WriteInstaller(InstallerBytes(Description(""), {}));
  host::SetModulePath("C:\\Downloads/setup.exe");
  SetArguments("/Q");
  RunSetup();
  EXPECT_EQ(quorvel::Setup().ExePath, "C:\\Downloads/setup.exe");
  EXPECT_EQ(quorvel::Setup().ExeDir, "C:\\Downloads/");
  std::string environment;
  ASSERT_TRUE(platform::EnvironmentValue("SetupExeDir", &environment));
  EXPECT_EQ(environment, "C:\\Downloads/");
}

TEST_F(StartupTest, RunningProductByMutexWarnsWithTheTitleFilledIn) {
  // The simulated mutex has no outer spaces while the MutexString line has them, so a match also
  // proves the trimming.
  host::SetExistingMutex("Demo Mutex");
  host::QueueMessageBoxAnswer(platform::kIdOk);
  EXPECT_EQ(Run("MutexString =  Demo Mutex \r\n", "/Q"), 0);
  ASSERT_EQ(host::MessageBoxCalls().size(), 1u);
  const host::MessageBoxCall& box = host::MessageBoxCalls()[0];
  EXPECT_EQ(box.caption, "Warning");
  // The two message keys are joined by one newline, and both $Titel marks are replaced. The box
  // appears although the run has "/Q".
  EXPECT_EQ(box.text, "Close Demo; Demo runs.\nThen OK.");
  EXPECT_EQ(box.style, platform::kMbOkCancel | platform::kMbIconWarning | platform::kMbDefButton2);
  EXPECT_TRUE(quorvel::Setup().AlreadyRunning);
  EXPECT_TRUE(Installed());  // OK goes on
  EXPECT_TRUE(FoldersInTemp().empty());
}

TEST_F(StartupTest, CancelAtTheWarningEndsWithoutInstalling) {
  host::SetExistingMutex("Demo Mutex");
  host::QueueMessageBoxAnswer(platform::kIdCancel);
  // Cancelling returns 0 as well, so the exit code does not tell a cancelled run from a finished
  // one.
  EXPECT_EQ(Run("MutexString = Demo Mutex\r\n", "/Q"), 0);
  EXPECT_EQ(host::MessageBoxCalls().size(), 1u);
  EXPECT_FALSE(Installed());
  EXPECT_TRUE(FoldersInTemp().empty());
}

struct RunningCase {
  const char* name;
  const char* taskLines;
  const char* mutex;                   // existing mutex, or empty
  std::vector<std::string> processes;  // running processes
  bool warned;
};

class RunningCheckTest : public StartupTest, public ::testing::WithParamInterface<RunningCase> {};

TEST_P(RunningCheckTest, WarnsOnlyWhenTheProductCountsAsRunning) {
  const RunningCase& c = GetParam();
  if (*c.mutex) host::SetExistingMutex(c.mutex);
  host::SetRunningProcesses(c.processes);
  Run(c.taskLines, "/Q");
  EXPECT_EQ(host::MessageBoxCalls().size(), c.warned ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunningCheckTest,
    ::testing::Values(
        RunningCase{"NothingRuns", "", "", {"C:\\WINDOWS\\explorer.exe"}, false},
        RunningCase{"ProcessByNameAnyCase", "", "", {"C:\\Program Files\\Demo\\DEMO.EXE"}, true},
        RunningCase{"QuotedProcessName", "", "", {"\"C:\\x\\Demo.exe\""}, true},
        RunningCase{"OnlySpacesIsNoMutex", "MutexString =    \r\n", "", {"demo.exe"}, true},
        RunningCase{"MutexAbsent", "MutexString = Demo Mutex\r\n", "", {"demo.exe"}, false},
        RunningCase{"MutexNameIsCaseSensitive", "MutexString = Demo Mutex\r\n", "demo mutex", {}, false}),
    [](const ::testing::TestParamInfo<RunningCase>& info) { return std::string(info.param.name); });

struct RuzaveCase {
  const char* name;
  const char* arguments;
  uint32_t exitCode;
  bool started;
  bool installed;
};

class RuzaveVATest : public StartupTest, public ::testing::WithParamInterface<RuzaveCase> {};

TEST_P(RuzaveVATest, RunsByModeAndExitCodeOneEndsTheRun) {
  const RuzaveCase& c = GetParam();
  host::SetNextExitCode(c.exitCode);
  EXPECT_EQ(Run("", c.arguments, {FileEntry("RuzaveVA.exe", "MZ helper")}), 0);
  // The emptiness test guards the index. The helper has to be the first process started, so a
  // later start does not count.
  const bool started = !host::ProcessStarts().empty() &&
                       host::ProcessStarts()[0].commandLine.find("RuzaveVA.exe") != std::string::npos;
  EXPECT_EQ(started, c.started);
  if (started) {
    EXPECT_EQ(host::ProcessStarts()[0].workingFolder, quorvel::Setup().ExtractDir);
  }
  EXPECT_EQ(Installed(), c.installed);
  EXPECT_TRUE(FoldersInTemp().empty());
}

// The helper runs without "/R" and with mode 2, and is skipped with mode 3 or an empty mode. The
// mode counts by its low eight bits: 257 is 0x101, which acts as 1. Once the helper has run, its
// exit code 1 ends the setup before anything is installed, while 2 lets it continue.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuzaveVATest,
    ::testing::Values(RuzaveCase{"ExitOneEnds", "/Q", 1, true, false},
                      RuzaveCase{"ExitTwoGoesOn", "/Q", 2, true, true},
                      RuzaveCase{"ModeTwoRunsIt", "/Q /R:2", 1, true, false},
                      RuzaveCase{"ModeThreeSkipsIt", "/Q /R:3", 1, false, true},
                      RuzaveCase{"EmptyModeSkipsIt", "/Q /R", 1, false, true},
                      RuzaveCase{"Mode257ActsAsOne", "/Q /R:257", 1, true, false}),
    [](const ::testing::TestParamInfo<RuzaveCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, RuzaveVAThatCannotStartLetsTheRunGoOn) {
  // Both the direct start and the shell open are made to fail, so neither way can launch the
  // helper.
  host::FailStartsContaining("RuzaveVA.exe");
  host::FailShellOpensContaining("RuzaveVA.exe");
  EXPECT_EQ(Run("", "/Q", {FileEntry("RuzaveVA.exe", "MZ helper")}), 0);
  EXPECT_TRUE(Installed());
}

// Without "/Q" the wizard opens; closing its window at once installs
// nothing, and "DedivOD.exe" went with the extraction folder, but Reboot
// still asks for the restart.
TEST_F(StartupTest, WithoutQuietTheWizardOpensAndClosingItInstallsNothing) {
  host::QueueCloseRequest();
  EXPECT_EQ(Run("Reboot = 1\r\nStartProg = 1\r\n", "", {FileEntry("DedivOD.exe", "MZ helper")}), 0);
  ASSERT_EQ(host::Forms().size(), 1u);
  EXPECT_TRUE(host::Forms()[0]->closed);
  EXPECT_FALSE(Installed());
  // StartProg = 1 starts nothing here, because no program was installed.
  EXPECT_TRUE(host::ProcessStarts().empty());
  EXPECT_EQ(host::RestartPrompts(), 1);
  EXPECT_TRUE(FoldersInTemp().empty());
}

// Damaged installers: the box in fixed English (none with "/Q"), nothing
// installed, no extraction folder left, and exit code 2.
struct DamageCase {
  const char* name;
  // Changes the installer bytes in place. It is a plain function pointer, so the lambdas in the
  // case list must not capture.
  void (*damage)(std::string& installer);
};

class DamagedInstallerTest : public StartupTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  int RunDamaged(const std::string& arguments) {
    std::string installer = InstallerBytes(Description(""), {FileEntry("demo.exe", "MZ demo")},
                                           {LanguageFile()});
    GetParam().damage(installer);
    WriteInstaller(installer);
    SetArguments(arguments);
    return RunSetup();
  }
};

TEST_P(DamagedInstallerTest, ShowsTheBoxAndExitsWithTwo) {
  EXPECT_EQ(RunDamaged(""), kDamagedInstallerExitCode);
  ASSERT_EQ(host::MessageBoxCalls().size(), 1u);
  const host::MessageBoxCall& box = host::MessageBoxCalls()[0];
  EXPECT_EQ(box.caption, " Setup");
  EXPECT_EQ(box.text, "The installer file is damaged or incomplete.\r\nPlease download it again.");
  EXPECT_EQ(box.style, platform::kMbOk | platform::kMbIconStop);
  EXPECT_TRUE(FoldersInTemp().empty());
}

TEST_P(DamagedInstallerTest, QuietShowsNoBoxInstallsNothingAndExitsWithTwo) {
  EXPECT_EQ(RunDamaged("/Q"), kDamagedInstallerExitCode);
  EXPECT_TRUE(host::MessageBoxCalls().empty());
  EXPECT_FALSE(Installed());
  EXPECT_TRUE(host::ProcessStarts().empty());
  EXPECT_TRUE(FoldersInTemp().empty());
}

// Each case hits a different part: the pack gone, bytes lost inside it, the trailer cut, one bit
// flipped in an entry and one in the directory. XOR with a non-zero mask is sure to change the
// byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedInstallerTest,
    ::testing::Values(
        DamageCase{"NoPackAtAll", [](std::string& b) { b.resize(512); }},
        // A stretch of entry data lost: trailer and directory still at the end.
        DamageCase{"MissingBytesInside", [](std::string& b) { b.erase(520, 40); }},
        DamageCase{"CutBeforeTheTrailer", [](std::string& b) { b.resize(b.size() - 5); }},
        // Byte 530 lies inside the first entry's block (setup.ini), after its header.
        DamageCase{"FlippedEntryByte", [](std::string& b) { b[530] = static_cast<char>(b[530] ^ 0x20); }},
        DamageCase{"FlippedDirectoryByte", [](std::string& b) {
          // Into the directory block's first code word, behind its header.
          uint32_t packed = 0;
          // Reads a 32-bit little-endian length that starts 12 bytes before the end, highest byte
          // first: the bytes 2C 01 00 00 give 0x12C, or 300. The cast to uint8_t keeps a byte
          // above 0x7F from being sign-extended into the upper bits.
          for (int i = 3; i >= 0; --i) packed = packed << 8 | static_cast<uint8_t>(b[b.size() - 12 + i]);
          // The directory block ends where the last 16 bytes begin, so size - 16 - packed is its
          // start, and 12 more bytes pass its header. With packed = 300 the changed byte is at
          // size - 304.
          size_t at = b.size() - 16 - packed + 12;
          b[at] = static_cast<char>(b[at] ^ 0x10);
        }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel
