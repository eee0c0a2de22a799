// Driver tests, host: the program runner that the helpers and the end
// steps use: the command line it builds, the shell fallback with its
// working folder, kept handles and exit codes, and the process-name check.
#include "integration/program_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/driver/driver_fixture.h"

namespace quorvel {
namespace {

// Checks how a start request becomes a process or a shell call, and what the returned handle
// allows afterwards. The simulated Windows records every start and can be told to fail starts
// whose text matches, which pushes the runner on to its fallback. Whether the last argument of
// StartProgram asks to keep the handle decides if it can be queried, stopped or released later. A
// kept handle stays counted as open until it is given back.
class ProgramRunnerTest : public DriverTest {};

// The file is put in quotes, then a blank and the parameters follow if there are any. A file that
// already begins with a quote is passed on as it stands.
TEST_F(ProgramRunnerTest, BuildsTheCommandLineFromFileAndParameters) {
  struct Case {
    const char* file;
    const char* parameters;
    const char* commandLine;
  } cases[] = {
      {"C:\\Program Files\\Demo\\demo.exe", "", "\"C:\\Program Files\\Demo\\demo.exe\""},
      {"C:\\Demo\\demo.exe", "-a -b", "\"C:\\Demo\\demo.exe\" -a -b"},
      {"\"C:\\Demo\\demo.exe\" -x", "", "\"C:\\Demo\\demo.exe\" -x"},  // already quoted: unchanged
      {"RunDll32.exe", "Url.dll,FileProtocolHandler http://example.invalid/",
       "\"RunDll32.exe\" Url.dll,FileProtocolHandler http://example.invalid/"},
  };
  for (const Case& c : cases) {
    ProgramStart start = StartProgram(c.file, c.parameters, "C:\\Demo\\", false, false);
    EXPECT_TRUE(start.started);
    // Started, but the handle was not asked for, so the caller has nothing to release.
    EXPECT_TRUE(start.handle.Empty());
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(host::ProcessStarts().empty());
    EXPECT_EQ(host::ProcessStarts().back().commandLine, c.commandLine);
    EXPECT_EQ(host::ProcessStarts().back().workingFolder, "C:\\Demo\\");
  }
}

TEST_F(ProgramRunnerTest, KeptHandleGivesTheExitCodeAndIsReleased) {
  // Taken before the start, so that a handle left open shows as a difference at the end.
  const int handlesBefore = host::OpenProcessHandles();
  host::SetNextExitCode(7);
  ProgramStart start = StartProgram("C:\\Demo\\tool.exe", "", "", true, true);
  ASSERT_FALSE(start.handle.Empty());
  // This id marks programs opened through the shell, so a normal process must not carry it.
  EXPECT_NE(start.handle.id, kShellStartedProcessId);
  EXPECT_EQ(ProgramExitCode(start.handle), 7u);
  ReleaseProgram(start.handle);
  EXPECT_TRUE(start.handle.Empty());
  EXPECT_EQ(host::OpenProcessHandles(), handlesBefore);
  // So 0 from here does not prove success: a released handle reads the same as a program that
  // ended with 0.
  EXPECT_EQ(ProgramExitCode(start.handle), 0u);  // the empty handle reads 0
}

TEST_F(ProgramRunnerTest, NotKeptHandleIsClosedAtOnce) {
  const int handlesBefore = host::OpenProcessHandles();
  EXPECT_TRUE(StartProgram("C:\\Demo\\tool.exe", "", "", true, false).started);
  EXPECT_EQ(host::OpenProcessHandles(), handlesBefore);
}

TEST_F(ProgramRunnerTest, ADocumentOpensThroughTheShellInItsOwnFolder) {
  // Makes the process start fail, as it does for a document, so that the shell has to open it.
  host::FailStartsContaining("readme.txt");
  ProgramStart start = StartProgram("C:\\Demo\\docs\\readme.txt", "-p", "", false, true);
  ASSERT_TRUE(start.started);
  EXPECT_EQ(start.handle.id, kShellStartedProcessId);
  const host::ProcessStart& shell = host::ProcessStarts().back();
  EXPECT_TRUE(shell.throughShell);
  EXPECT_EQ(shell.commandLine, "C:\\Demo\\docs\\readme.txt -p");  // file unquoted
  // No folder was given, so the file's path is cut after its last backslash.
  EXPECT_EQ(shell.workingFolder, "C:\\Demo\\docs\\");
  ReleaseProgram(start.handle);

  host::FailStartsContaining("\\top.txt");
  StartProgram("\\top.txt", "", "", false, false);
  EXPECT_EQ(host::ProcessStarts().back().workingFolder, "");  // only backslash is the first character
  // A folder given by the caller wins over the one the file lies in.
  StartProgram("C:\\Demo\\docs\\readme.txt", "", "D:\\Given\\", false, false);
  EXPECT_EQ(host::ProcessStarts().back().workingFolder, "D:\\Given\\");
}

TEST_F(ProgramRunnerTest, NothingStartedWhenProcessAndShellFail) {
  host::FailStartsContaining("missing.exe");
  // Both ways must be blocked, as a failed process start alone would still go on to the shell.
  host::FailShellOpensContaining("missing.exe");
  ProgramStart start = StartProgram("C:\\missing.exe", "", "", true, true);
  EXPECT_FALSE(start.started);
  EXPECT_TRUE(start.handle.Empty());
}

TEST_F(ProgramRunnerTest, StopWhileEndsOnlyALiveRunningProgram) {
  // Without this the started program would count as ended, and there would be nothing to stop.
  host::KeepStartedProcessesRunning(true);
  ProgramHandle running = StartProgram("C:\\Temp\\RurozAV.exe", "", "", false, true).handle;
  ASSERT_TRUE(IsLiveProgram(running));
  ASSERT_TRUE(ProgramIsRunning(running));
  StopWhileProgram(running);
  EXPECT_TRUE(running.Empty());
  EXPECT_FALSE(IsLiveProgram(running));
  ASSERT_EQ(host::TerminatedProcesses().size(), 1u);
  EXPECT_EQ(host::TerminatedProcesses()[0], "\"C:\\Temp\\RurozAV.exe\"");
  // This is a running sum. It stays at 500 in the checks below, which shows that no further pause
  // was made.
  EXPECT_EQ(host::PausedMilliseconds(), 500u);

  // Ended by itself: left alone, no pause; still live until released.
  host::KeepStartedProcessesRunning(false);
  ProgramHandle ended = StartProgram("C:\\Temp\\RurozAV.exe", "", "", false, true).handle;
  StopWhileProgram(ended);
  EXPECT_TRUE(IsLiveProgram(ended));
  EXPECT_EQ(host::TerminatedProcesses().size(), 1u);
  EXPECT_EQ(host::PausedMilliseconds(), 500u);
  ReleaseProgram(ended);
  EXPECT_FALSE(IsLiveProgram(ended));

  ProgramHandle none;
  StopWhileProgram(none);  // nothing was started
  EXPECT_FALSE(IsLiveProgram(none));
  EXPECT_FALSE(ProgramIsRunning(none));
  EXPECT_EQ(host::PausedMilliseconds(), 500u);
}

// Live means that a handle is held, not that the process runs: this one is running and still does
// not count.
TEST_F(ProgramRunnerTest, AHandleNotKeptIsNeverLive) {
  host::KeepStartedProcessesRunning(true);
  ProgramStart start = StartProgram("C:\\Demo\\tool.exe", "", "", false, false);
  EXPECT_TRUE(start.started);
  EXPECT_FALSE(IsLiveProgram(start.handle));
}

TEST_F(ProgramRunnerTest, ProcessCheckComparesFileNamesInUpperCase) {
  // The entries cover a backslash path, a slash path, a quoted path and a bare name. Each is
  // reduced to its file name, and upper case also covers letters beyond ASCII: E9 matches C9. The
  // name asked for is not reduced, so one with a folder in it finds nothing.
  host::SetRunningProcesses({"C:\\WINDOWS\\explorer.exe", "D:/Tools/Caf\xE9.exe",
                             "\"C:\\Quoted\\quoted.exe\"", "plain.exe"});
  struct Case {
    const char* name;
    bool running;
  } cases[] = {{"EXPLORER.EXE", true},  {"explorer.exe", true}, {"CAF\xC9.EXE", true},
               {"quoted.exe", true},    {"Plain.Exe", true},    {"WINDOWS\\explorer.exe", false},
               {"explorer", false},     {"", false},            {"other.exe", false}};
  for (const Case& c : cases) EXPECT_EQ(IsProcessRunning(c.name), c.running) << c.name;
}

TEST_F(ProgramRunnerTest, ProcessCheckAnswersNoWithoutAProcessList) {
  host::SetRunningProcesses({});
  EXPECT_FALSE(IsProcessRunning("demo.exe"));
}

}  // namespace
}  // namespace quorvel
