// System integration: starting programs as a process or, for documents,
// through the shell; waiting for them; the running-process check by file name.
#include "integration/program_runner.h"

#include "integration/path_text.h"

namespace quorvel {

namespace {

std::string CommandLineFor(const std::string& file, const std::string& parameters) {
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
  return file.substr(0, slash + 1);
}

}  // namespace

ProgramStart StartProgram(const std::string& file, const std::string& parameters,
                          const std::string& workingFolder, bool wait, bool keep) {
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
  } else {
    platform::CloseProcessHandle(started.process);
  }
  return result;
}

uint32_t ProgramExitCode(const ProgramHandle& handle) {
  uint32_t code = 0;
  if (handle.Empty() || !platform::ProcessExitCode(handle.process, &code)) return 0;
  return code;
}

void ReleaseProgram(ProgramHandle& handle) {
  if (!handle.Empty()) platform::CloseProcessHandle(handle.process);
  handle = ProgramHandle();
}

bool IsProcessRunning(const std::string& fileName) {
  const std::string wanted = UpperCaseText(fileName);
  bool found = false;
  // The walk visits every entry; there is no early exit.
  for (const std::string& exeFile : platform::RunningProcessNames())
    if (UnquotedFileNameOf(UpperCaseText(exeFile)) == wanted) found = true;
  return found;
}

char UpperCaseChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if ((u >= 'a' && u <= 'z') || u >= 0xE0) u = static_cast<unsigned char>(u - 32);
  return static_cast<char>(u);
}

std::string UpperCaseText(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = UpperCaseChar(c);
  return upper;
}

}  // namespace quorvel
