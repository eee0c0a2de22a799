// System integration: starting programs as a process or, for documents,
// through the shell; waiting for them; the running-process check by file name.
#include "integration/program_runner.h"

#include <algorithm>
#include <vector>

#include "text/joined_text.h"
#include "text/path_text.h"

namespace quorvel {

namespace {

// StartProgram creates a process directly or, failing that, through the shell, and either closes
// the process handle or gives it to the caller and enters it in the list behind Live(). The later
// calls work on such a kept handle: some query or stop the process, ReleaseProgram takes it off
// the list and closes it, and StopWhileProgram acts only while it is still listed. The checks for
// a running product are separate and go by mutex and file name, without a handle.
constexpr uint32_t kStopExitCode = 0xFFFFFFFFu;
constexpr uint32_t kPauseAfterStopMs = 500;

// The kept handles not yet released. The installer runs on one thread,
// but the list is guarded so that no later thread can tear it.
struct LiveList {
  platform::CriticalSection guard;
  std::vector<platform::ProcessHandle> handles;
};

LiveList& Live() {
  static LiveList list;
  return list;
}

void Remember(platform::ProcessHandle process) {
  LiveList& live = Live();
  live.guard.Enter();
  live.handles.push_back(process);
  live.guard.Leave();
}

void Forget(platform::ProcessHandle process) {
  LiveList& live = Live();
  live.guard.Enter();
  live.handles.erase(std::remove(live.handles.begin(), live.handles.end(), process),
                     live.handles.end());
  live.guard.Leave();
}

std::string CommandLineFor(const std::string& file, const std::string& parameters) {
  // C:\My App\a.exe with /s becomes "C:\My App\a.exe" /s, so the blank does not split the path. A
  // `file` that begins with a quote is taken as it stands, closing quote included.
  std::string commandLine = (!file.empty() && file[0] == '"') ? file : "\"" + file + "\"";
  if (!parameters.empty()) commandLine += " " + parameters;
  return commandLine;
}

// The shell needs a folder to start in: the file's own, unless its only
// backslash is the first character.
std::string ShellWorkingFolder(const std::string& file, const std::string& workingFolder) {
  if (!workingFolder.empty()) return workingFolder;
  size_t slash = file.rfind('\\');
  if (slash == std::string::npos || slash == 0) return "";
  // The backslash stays on: C:\Docs\a.txt starts in C:\Docs\. A bare file name has returned an
  // empty folder above.
  return file.substr(0, slash + 1);
}

}  // namespace

ProgramStart StartProgram(const std::string& file, const char* parameterText,
                          const std::string& workingFolder, bool wait, bool keep) {
  // A string once here: almost every caller gives none.
  const std::string parameters = parameterText;
  platform::StartedProcess started;
  bool throughShell = false;
  if (!platform::StartProcess(CommandLineFor(file, parameters), workingFolder, &started)) {
    if (!platform::ShellOpen(file, parameters, ShellWorkingFolder(file, workingFolder), &started))
      return ProgramStart();
    throughShell = true;
  }
  ProgramStart result;
  result.started = true;
  if (started.process == nullptr) return result;  // the shell opened it without a process
  if (wait) platform::WaitForProcessEnd(started.process);
  if (keep) {
    result.handle.process = started.process;
    result.handle.id = throughShell ? kShellStartedProcessId : started.id;
    Remember(started.process);
  } else {
    platform::CloseProcessHandle(started.process);
  }
  return result;
}

uint32_t ProgramExitCode(const ProgramHandle& handle) {
  uint32_t code = 0;
  // A result of 0 is therefore ambiguous: the program ended with 0, the handle is empty, or the
  // code could not be read.
  if (handle.Empty() || !platform::ProcessExitCode(handle.process, &code)) return 0;
  return code;
}

bool ProgramIsRunning(const ProgramHandle& handle) {
  return !handle.Empty() && !platform::ProcessHasEnded(handle.process);
}

bool IsLiveProgram(const ProgramHandle& handle) {
  if (handle.Empty()) return false;
  LiveList& live = Live();
  live.guard.Enter();
  const bool found =
      std::find(live.handles.begin(), live.handles.end(), handle.process) != live.handles.end();
  live.guard.Leave();
  return found;
}

void StopProgram(const ProgramHandle& handle) {
  if (!handle.Empty()) platform::TerminateProcessNow(handle.process, kStopExitCode);
}

void ReleaseProgram(ProgramHandle& handle) {
  if (!handle.Empty()) {
    // Off the list before closing: Windows may give the same handle value out again, and a stale
    // entry would make IsLiveProgram accept a released handle.
    Forget(handle.process);
    platform::CloseProcessHandle(handle.process);
  }
  // Emptying the caller's variable makes a second release do nothing. Other copies of the handle
  // keep the closed value.
  handle = ProgramHandle();
}

void StopWhileProgram(ProgramHandle& handle) {
  // The list is asked first, so a copy whose process handle was already released is not queried. A
  // program that ended by itself stays listed, with its handle open, until ReleaseProgram.
  if (!IsLiveProgram(handle) || !ProgramIsRunning(handle)) return;
  StopProgram(handle);
  ReleaseProgram(handle);
  platform::PauseMilliseconds(kPauseAfterStopMs);
}

bool IsProcessRunning(const std::string& fileName) {
  // Only the case of `fileName` is changed; a path or quotes in it would prevent a match, since
  // the process names are cut down to the bare file name.
  const std::string wanted = UpperCaseText(fileName);
  bool found = false;
  // The walk visits every entry; there is no early exit.
  for (const std::string& exeFile : platform::RunningProcessNames())
    if (UnquotedFileNameOf(UpperCaseText(exeFile)) == wanted) found = true;
  return found;
}

bool IsProductRunning(const std::string& mutexName, const std::string& programFileName,
                      RunningTest test) {
  if (!mutexName.empty()) {
    if (platform::NamedMutexAlreadyExists(mutexName)) return true;
    // With MutexElseName a given mutex name decides alone. The process name is reached only
    // without a mutex name, or with MutexOrName once the mutex was not found.
    if (test == RunningTest::MutexElseName) return false;
  }
  return !programFileName.empty() && IsProcessRunning(programFileName);
}

char UpperCaseChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Compared as unsigned, because a plain char may be negative from 0x80 upwards. For example 0xE9
  // becomes 0xC9.
  if ((u >= 'a' && u <= 'z') || u >= 0xE0) u = static_cast<unsigned char>(u - 32);
  return static_cast<char>(u);
}

std::string UpperCaseText(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = UpperCaseChar(c);
  return upper;
}

}  // namespace quorvel
