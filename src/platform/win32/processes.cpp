// Win32 platform layer, processes: CreateProcessA, ShellExecuteExA, waits
// and exit codes, named mutexes, and the process list through the Toolhelp
// functions of Kernel32.dll loaded from the System folder.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "platform/processes.h"
#include "platform/win32/dll_loading.h"

namespace quorvel::platform {
namespace {

// Empty text becomes null, which CreateProcessA takes as "use the caller's current folder". The
// pointer belongs to `text`, so the string must outlive the call it is passed to.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

using SnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  // A missing export comes back as null, so the result needs a check before it is called.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

// On success the caller owns `started->process` and ends that ownership with CloseProcessHandle;
// on failure `started` is left untouched.
bool StartProcess(const std::string& commandLine, const std::string& workingFolder,
                  StartedProcess* started, bool inheritHandles) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Without this flag Windows ignores `wShowWindow`.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  // CreateProcessA may write into its command line.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  // The range copy above leaves out the terminator, and CreateProcessA reads up to one.
  line.push_back('\0');
  // With no application name, the program is the first token of the command line, so a path with
  // spaces needs quotes around it.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE,
                      NORMAL_PRIORITY_CLASS,
                      nullptr, OrNull(workingFolder), &startup, &process)) {
    return false;
  }
  // Closing the thread handle does not stop the thread; it only drops a reference nobody here
  // uses.
  CloseHandle(process.hThread);
  started->process = process.hProcess;
  started->id = process.dwProcessId;
  return true;
}

bool ShellOpen(const std::string& file, const std::string& parameters,
               const std::string& workingFolder, StartedProcess* started) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  // No error box of the shell: a file that cannot be opened must not stop
  // an installation without windows; the caller records the failure.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "Open";
  info.lpFile = file.c_str();
  info.lpParameters = OrNull(parameters);
  info.lpDirectory = OrNull(workingFolder);
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExA(&info)) return false;
  started->process = info.hProcess;  // may be null: the shell started no new process
  // The shell hands back a handle but no process id, so 0 stands for "not known".
  started->id = 0;
  return true;
}

void WaitForProcessEnd(ProcessHandle process) {
  // Returns at once for null, as after a ShellOpen that started no process. Otherwise the calling
  // thread blocks without handling window messages.
  if (process != nullptr) WaitForSingleObject(static_cast<HANDLE>(process), INFINITE);
}

bool ProcessHasEnded(ProcessHandle process) {
  // A zero timeout only polls. Null gives false, so a loop waiting for true would not end on a
  // null handle.
  return process != nullptr && WaitForSingleObject(static_cast<HANDLE>(process), 0) == WAIT_OBJECT_0;
}

bool ProcessExitCode(ProcessHandle process, uint32_t* exitCode) {
  DWORD code = 0;
  // The call also succeeds while the process runs and then yields STILL_ACTIVE (259), so the code
  // is final only once the process has ended.
  if (process == nullptr || !GetExitCodeProcess(static_cast<HANDLE>(process), &code)) return false;
  *exitCode = code;
  return true;
}

void TerminateProcessNow(ProcessHandle process, uint32_t exitCode) {
  // Termination is only started here; WaitForProcessEnd tells when it is complete.
  if (process != nullptr) TerminateProcess(static_cast<HANDLE>(process), exitCode);
}

void CloseProcessHandle(ProcessHandle process) {
  if (process != nullptr) CloseHandle(static_cast<HANDLE>(process));
}

void PauseMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

bool NamedMutexAlreadyExists(const std::string& name) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return false;
  // A mutex that is already there is opened with success, so only the last error tells the cases
  // apart. It is read before CloseHandle can change it.
  bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(mutex);  // the installer never keeps the mutex
  return existed;
}

std::vector<std::string> RunningProcessNames() {
  std::vector<std::string> names;
  HMODULE kernel = win32::LoadSystemDll(win32::SystemDll::Kernel32);
  if (kernel == nullptr) return names;
  auto snapshot = Lookup<SnapshotFn>(kernel, "CreateToolhelp32Snapshot");
  auto first = Lookup<ProcessWalkFn>(kernel, "Process32First");
  auto next = Lookup<ProcessWalkFn>(kernel, "Process32Next");
  // A missing function and a failed snapshot both end as INVALID_HANDLE_VALUE, so one test covers
  // them and the list stays empty.
  HANDLE list = snapshot != nullptr && first != nullptr && next != nullptr
                    ? snapshot(TH32CS_SNAPPROCESS, 0)
                    : INVALID_HANDLE_VALUE;
  if (list != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = first(list, &entry); more; more = next(list, &entry)) {
      names.push_back(entry.szExeFile);
    }
    CloseHandle(list);
  }
  // Freed last, since the three function pointers come from this module.
  FreeLibrary(kernel);
  return names;
}

CriticalSection::CriticalSection() : section_(new CRITICAL_SECTION) {
  InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
}
CriticalSection::~CriticalSection() {
  // No thread may still hold or wait for the section at this point.
  DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
  delete static_cast<CRITICAL_SECTION*>(section_);
}
// The owning thread may enter again without blocking, but each Enter needs its own Leave.
void CriticalSection::Enter() { EnterCriticalSection(static_cast<CRITICAL_SECTION*>(section_)); }
void CriticalSection::Leave() { LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(section_)); }

}  // namespace quorvel::platform
