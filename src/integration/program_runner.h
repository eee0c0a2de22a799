// System integration: the one program runner (start, wait, keep, exit code,
// stop, release) that every start of the installer goes through, and the
// check whether a process of a given file name is running. Above the
// platform layer.
#pragma once
#include <cstdint>
#include <string>

#include "platform/processes.h"

namespace quorvel {

// A started program that the caller asked to keep. `id` is all bits set
// when the program was opened through the shell.
struct ProgramHandle {
  platform::ProcessHandle process = nullptr;
  uint32_t id = 0;
  bool Empty() const { return process == nullptr; }
};

constexpr uint32_t kShellStartedProcessId = 0xFFFFFFFFu;

struct ProgramStart {
  bool started = false;   // a process was created, directly or through the shell
  ProgramHandle handle;   // set only when kept
};

// Starts `file` (quoted unless it already begins with a quote) with the
// parameters; falls back to opening it through the shell. An empty working
// folder means the installer's current one.
ProgramStart StartProgram(const std::string& file, const char* parameters,
                          const std::string& workingFolder, bool wait, bool keep);
// 0 when the exit code cannot be read; 259 (STILL_ACTIVE) while running.
uint32_t ProgramExitCode(const ProgramHandle& handle);
bool ProgramIsRunning(const ProgramHandle& handle);
// A kept handle that has not been released yet (the empty handle: no).
bool IsLiveProgram(const ProgramHandle& handle);
// Ends the process at once, with exit code all bits set.
void StopProgram(const ProgramHandle& handle);
// Closes the process handle and forgets the handle; it becomes empty.
void ReleaseProgram(ProgramHandle& handle);
// The stop when the wizard ends: a live program that still runs is ended
// and released, then the installer pauses half a second. A program that
// has ended by itself is left alone.
void StopWhileProgram(ProgramHandle& handle);

// Whether any running process has this file name, letter case ignored.
bool IsProcessRunning(const std::string& fileName);

// Whether the product runs: its named mutex exists, or a process has its
// program's file name. The installer asks for the name only when there is
// no mutex; the uninstaller, which must not delete a running program's
// files, asks for both.
enum class RunningTest { MutexElseName, MutexOrName };
bool IsProductRunning(const std::string& mutexName, const std::string& programFileName,
                      RunningTest test);

// The installer's upper-casing: "a"-"z" and the Latin-1 codes from 0xE0
// upwards move down by 32; every other byte stays.
char UpperCaseChar(char c);
std::string UpperCaseText(const std::string& text);

}  // namespace quorvel
