// Host platform layer, processes: nothing is really started. Each start is
// recorded with the "InstallDir" value it would have inherited; the fake
// process ends at once with the set exit code, or keeps running until it is
// terminated or waited for when a test asks for that. Mutexes and the
// process list are whatever the test declared.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/processes.h"
#include "platform/system.h"

namespace quorvel {
namespace {

// The exit code a process reports while it is still running, as STILL_ACTIVE does on Windows.
constexpr uint32_t kStillActive = 259;

// What a ProcessHandle points to. It lives on the heap outside ProcessState, so a handle stays
// valid across ResetProcesses until CloseProcessHandle deletes it.
struct HostProcess {
  std::string commandLine;
  bool running;
  uint32_t exitCode;
};

struct ProcessState {
  std::vector<host::ProcessStart> starts;
  std::vector<std::string> failingStarts, failingShellOpens;
  // Read at the start for a process that ends at once, but at the wait for one kept running.
  uint32_t nextExitCode = 0;
  bool keepRunning = false;
  std::vector<std::string> runningNames;
  std::set<std::string> existingMutexes;  // Windows compares them case-sensitively
  std::vector<std::string> terminated;
  uint64_t pausedMilliseconds = 0;
  // Used up by successful StartProcess calls only: after a reset the first gets 1000, the next
  // 1001.
  uint32_t nextId = 1000;
  int openHandles = 0;
};

ProcessState& State() {
  static ProcessState state;
  return state;
}

// A case-sensitive substring search; an empty text matches every command line.
bool ContainsAny(const std::vector<std::string>& texts, const std::string& commandLine) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
    return commandLine.find(text) != std::string::npos;
  });
}

void RecordStart(const std::string& commandLine, const std::string& workingFolder,
                 bool throughShell, platform::StartedProcess* started, uint32_t id) {
  ProcessState& state = State();
  std::string installDir;
  // Read now, because the code under test may change the variable after the start.
  platform::EnvironmentValue("InstallDir", &installDir);
  state.starts.push_back(host::ProcessStart{commandLine, workingFolder, installDir, throughShell});
  // The caller owns the new object through the handle and must close it. The running flag is
  // copied here, so a later KeepStartedProcessesRunning does not affect this process.
  started->process = new HostProcess{commandLine, state.keepRunning,
                                     state.keepRunning ? kStillActive : state.nextExitCode};
  started->id = id;
  ++state.openHandles;
}

}  // namespace

namespace host {

const std::vector<ProcessStart>& ProcessStarts() { return State().starts; }
void SetNextExitCode(uint32_t code) { State().nextExitCode = code; }
void FailStartsContaining(const std::string& text) { State().failingStarts.push_back(text); }
void FailShellOpensContaining(const std::string& text) {
  State().failingShellOpens.push_back(text);
}
void KeepStartedProcessesRunning(bool running) { State().keepRunning = running; }
void SetRunningProcesses(const std::vector<std::string>& names) { State().runningNames = names; }
void SetExistingMutex(const std::string& name) { State().existingMutexes.insert(name); }
const std::vector<std::string>& TerminatedProcesses() { return State().terminated; }
uint64_t PausedMilliseconds() { return State().pausedMilliseconds; }
int OpenProcessHandles() { return State().openHandles; }

namespace detail {
// The handle count is carried over because processes started earlier can still be closed
// afterwards; from zero, each such close would push it negative.
void ResetProcesses() {
  int open = State().openHandles;
  State() = ProcessState();
  State().openHandles = open;
}
}  // namespace detail
}  // namespace host

namespace platform {

bool StartProcess(const std::string& commandLine, const std::string& workingFolder,
                  StartedProcess* started, bool /*inheritHandles*/) {
  // A refused start leaves no record, uses no id and does not touch `started`.
  if (ContainsAny(State().failingStarts, commandLine)) return false;
  RecordStart(commandLine, workingFolder, false, started, State().nextId++);
  return true;
}

bool ShellOpen(const std::string& file, const std::string& parameters,
               const std::string& workingFolder, StartedProcess* started) {
  // Joined without adding quotes: "a.exe" with "/s" is recorded and matched as "a.exe /s".
  std::string commandLine = parameters.empty() ? file : file + " " + parameters;
  if (ContainsAny(State().failingShellOpens, commandLine)) return false;
  RecordStart(commandLine, workingFolder, true, started, 0);  // the shell names no id
  return true;
}

// Returns at once. If SetNextExitCode(3) is called after a kept-running process started, the wait
// ends it with 3.
void WaitForProcessEnd(ProcessHandle process) {
  auto* fake = static_cast<HostProcess*>(process);
  if (fake == nullptr || !fake->running) return;
  fake->running = false;  // a waited-for program ends with the set code
  fake->exitCode = State().nextExitCode;
}

// Polling alone never ends a kept-running process; that takes a wait or a termination. A null
// handle counts as not ended.
bool ProcessHasEnded(ProcessHandle process) {
  return process != nullptr && !static_cast<HostProcess*>(process)->running;
}

// Also succeeds for a running process and then gives 259, so ProcessHasEnded is the way to tell
// the two apart.
bool ProcessExitCode(ProcessHandle process, uint32_t* exitCode) {
  if (process == nullptr) return false;
  *exitCode = static_cast<HostProcess*>(process)->exitCode;
  return true;
}

void TerminateProcessNow(ProcessHandle process, uint32_t exitCode) {
  auto* fake = static_cast<HostProcess*>(process);
  // A process that has already ended keeps its exit code and is not listed as terminated.
  if (fake == nullptr || !fake->running) return;
  fake->running = false;
  fake->exitCode = exitCode;
  State().terminated.push_back(fake->commandLine);
}

// Call once per handle, since the object is freed here. Closing a running process does not record
// it as terminated.
void CloseProcessHandle(ProcessHandle process) {
  if (process == nullptr) return;
  delete static_cast<HostProcess*>(process);
  --State().openHandles;
}

void PauseMilliseconds(uint32_t milliseconds) { State().pausedMilliseconds += milliseconds; }

bool NamedMutexAlreadyExists(const std::string& name) {
  return State().existingMutexes.count(name) != 0;
}

std::vector<std::string> RunningProcessNames() { return State().runningNames; }

// The mutex is not recursive: a thread must call Leave before it enters again.
CriticalSection::CriticalSection() : section_(new std::mutex) {}
CriticalSection::~CriticalSection() { delete static_cast<std::mutex*>(section_); }
void CriticalSection::Enter() { static_cast<std::mutex*>(section_)->lock(); }
void CriticalSection::Leave() { static_cast<std::mutex*>(section_)->unlock(); }

}  // namespace platform
}  // namespace quorvel
