// Shared state: the one installer run, below every layer that reads it.
// Filled by start-up, the settings load, the installation and the
// start-menu step; read everywhere. Folder fields end with a backslash;
// text fields are empty when unset.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// What a step could not do. No step stops the sequence: each records its
// failures here, and the end of the run reports them.
enum class FailureKind { File, Shortcut, RegistryValue, Task, Script };
struct Failure {
  FailureKind kind;
  std::string what;  // the file, link, value or task line concerned
};

struct SetupState {
  // Start-up and command line.
  std::string ExePath, ExeDir, ExtractDir, SetupIni;
  bool Quiet = false;
  std::string InstallDirArg, StartMenuArg;
  int8_t HelperMode = 1;

  // Description keys read at start-up.
  std::string Titel = "--- unkown ---";
  std::string Version, GUID, PrgSize, LanguageList, ProgExe, MutexString;
  bool AlreadyRunning = false;

  // Settings load.
  std::string Web, NoCopyExt, Bitmap, ProgLink, ProgParameter, ScriptFile;
  int32_t Desktop = 0;
  bool StartProg = false, Reboot = false, NoUninstall = false, StartMenu = false;
  std::string ProposedDir, StartMenuFolder, ProductFolderName;

  // Installation.
  std::string InstallDir, StartMenuDir, DesktopLink, Date, Author, EMail;
  std::vector<std::string> UserTaskRecords;
  std::vector<Failure> Failures;
  // A file waits beside its target, held by a running program, to replace
  // it at the next start of Windows: the run ends with the restart question.
  bool RestartScheduled = false;
};

// The one process-wide run state.
SetupState& Setup();
// Back to a fresh run (tests).
void ResetSetup();
// Records each thing once, in the order of its first failure.
void RecordFailure(FailureKind kind, const std::string& what);

}  // namespace quorvel
