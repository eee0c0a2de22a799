// Platform layer, the process and its surroundings: set-up of the process,
// module path, command line, temporary folder, GUIDs, environment variables,
// the Windows version and the user's language, and the end of the process.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel::platform {

// Restricts the DLL search path to the System folder, initialises the common
// controls and COM, makes the script engine, and installs the fault handler.
void PrepareProcess();
// Releases the script engine and COM and ends the process with this exit code.
[[noreturn]] void EndProcess(int exitCode);

std::string ModulePath();        // GetModuleFileNameA, at most 260 characters
std::string CommandLineText();   // GetCommandLineA
// GetTempPathA (260) and, when the kernel offers it, GetLongPathNameA.
std::string TemporaryFolder();
// A new GUID as 38 characters in braces, upper-case hexadecimal.
std::string NewGuidText();

bool SetEnvironmentValue(const std::string& name, const std::string& value);
bool EnvironmentValue(const std::string& name, std::string* value);

// A FILETIME in the user's local time (FileTimeToLocalFileTime and
// FileTimeToSystemTime); the host simulation's local time is UTC.
struct CalendarTime {
  int year, month, day, hour, minute;
};
bool LocalCalendarTime(uint64_t fileTime, CalendarTime* time);

uint32_t WindowsVersion();       // GetVersion
uint16_t UserDefaultLanguage();  // GetUserDefaultLangID

}  // namespace quorvel::platform
