// Host platform layer, the process and its surroundings: a module path,
// command line, temporary folder, version and language that tests set, a
// private environment table (so tests do not leak into each other), and
// random GUIDs in the form StringFromGUID2 writes.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <string>

#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/scripting.h"
#include "platform/system.h"

namespace quorvel {
namespace {

// Holds what the installer can ask about its own process and surroundings, starting from fixed
// defaults that a test may replace through the setters. The platform getters read the same static
// state, and ResetSystem puts the defaults back and empties the environment table. Times and GUIDs
// do not depend on this state: they are worked out from the argument and from a random generator.
struct SystemState {
  std::string modulePath = "C:\\Downloads\\setup.exe";
  std::string commandLine = "\"C:\\Downloads\\setup.exe\"";
  std::string temporaryFolder = "C:\\TEMP\\";
  uint32_t version = 0x1DB10106;
  uint16_t language = 0x0409;
  std::map<std::string, std::string> environment;  // by folded name, as Windows
};

SystemState& State() {
  static SystemState state;
  return state;
}

}  // namespace

namespace host {

void SetModulePath(const std::string& path) { State().modulePath = path; }
void SetCommandLine(const std::string& commandLine) { State().commandLine = commandLine; }
void SetTemporaryFolder(const std::string& path) { State().temporaryFolder = path; }
void SetWindowsVersion(uint32_t version) { State().version = version; }
void SetUserLanguage(uint16_t languageId) { State().language = languageId; }

namespace detail {
void ResetSystem() { State() = SystemState(); }
}  // namespace detail
}  // namespace host

namespace platform {

// The result is dropped on purpose of the flow: without an engine, RunScriptCode later answers
// NoEngine.
void PrepareProcess() { StartScriptEngine(); }

void EndProcess(int exitCode) { std::exit(exitCode); }

// Breaks the time down as UTC, so results do not vary with the time zone of the machine running
// the tests. The file time 116444736000000000 becomes Unix time 0 and gives 1970, 1, 1, 0, 0;
// seconds are dropped.
bool LocalCalendarTime(uint64_t fileTime, CalendarTime* time) {
  int64_t seconds = 0, nanoseconds = 0;
  host::detail::UnixFromFileTime(fileTime, &seconds, &nanoseconds);
  const std::time_t unixTime = static_cast<std::time_t>(seconds);
  std::tm parts;
  // gmtime_r returns null when the year does not fit; `time` is then untouched. Below, tm_year
  // counts from 1900 and tm_mon from 0.
  if (gmtime_r(&unixTime, &parts) == nullptr) return false;
  *time = CalendarTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                       parts.tm_min};
  return true;
}

std::string ModulePath() { return State().modulePath; }
std::string CommandLineText() { return State().commandLine; }
std::string TemporaryFolder() { return State().temporaryFolder; }

std::string NewGuidText() {
  // Seeded once per process and not touched by ResetSystem, so the sequence runs on across tests.
  static std::mt19937_64 generator{std::random_device{}()};
  uint64_t high = generator(), low = generator();
  // 32 hex digits, four hyphens and two braces make 38 characters, plus the terminating zero.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text;
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
  // An equals sign separates name from value in an environment block, so a name cannot contain
  // one.
  if (name.empty() || name.find('=') != std::string::npos) return false;
  // Folding makes "Path" and "PATH" one entry, the later value winning. An empty value is stored
  // and still counts as found.
  State().environment[host::detail::FoldCase(name)] = value;
  return true;
}

bool EnvironmentValue(const std::string& name, std::string* value) {
  auto found = State().environment.find(host::detail::FoldCase(name));
  if (found == State().environment.end()) return false;
  *value = found->second;
  return true;
}

uint32_t WindowsVersion() { return State().version; }
uint16_t UserDefaultLanguage() { return State().language; }

}  // namespace platform
}  // namespace quorvel
