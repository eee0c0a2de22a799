// Platform layer, processes: starting programs (CreateProcessA, and the
// shell for documents), waiting, exit codes, named mutexes and the list of
// running processes (Toolhelp, through Kernel32 loaded from the System folder).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::platform {

using ProcessHandle = void*;  // nullptr: none

struct StartedProcess {
  ProcessHandle process = nullptr;
  uint32_t id = 0;
};

// CreateProcessA: no application name, this command line, no inherited
// handles (unless asked for), NORMAL_PRIORITY_CLASS, the installer's
// environment, SW_SHOWNORMAL. An empty working folder means the current
// one. The thread handle is closed.
bool StartProcess(const std::string& commandLine, const std::string& workingFolder,
                  StartedProcess* started, bool inheritHandles = false);
// ShellExecuteExA, verb "Open", SEE_MASK_NOCLOSEPROCESS and SEE_MASK_FLAG_NO_UI,
// SW_SHOWNORMAL.
bool ShellOpen(const std::string& file, const std::string& parameters,
               const std::string& workingFolder, StartedProcess* started);
void WaitForProcessEnd(ProcessHandle process);
bool ProcessHasEnded(ProcessHandle process);  // wait with time-out 0
bool ProcessExitCode(ProcessHandle process, uint32_t* exitCode);
void TerminateProcessNow(ProcessHandle process, uint32_t exitCode);
void CloseProcessHandle(ProcessHandle process);
void PauseMilliseconds(uint32_t milliseconds);  // Sleep

// A critical section (InitializeCriticalSection and its kin) for state that
// more than one thread may touch.
class CriticalSection {
 public:
  CriticalSection();
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
  void Enter();
  void Leave();

 private:
  void* section_;
};

// Creates a named mutex without taking ownership and closes it at once;
// true when Windows reported ERROR_ALREADY_EXISTS.
bool NamedMutexAlreadyExists(const std::string& name);
// File names (szExeFile) of the running processes; empty when the list
// cannot be taken.
std::vector<std::string> RunningProcessNames();

}  // namespace quorvel::platform
