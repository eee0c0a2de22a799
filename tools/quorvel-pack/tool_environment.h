// Builder: what the tool takes from its surroundings (the place of its own
// executable, environment variables, the compiled-in paths of the build
// tree), in one record so that tests can set it without touching the process.
// Installed, the tool finds what it ships in share/quorvel/ beside bin/.
#pragma once
#include <string>

namespace quorvel::pack {

struct ToolEnvironment {
  std::string executableDir;   // folder of the quorvel-pack executable, no trailing "/"
  std::string stubVariable;    // $QUORVEL_STUB; empty when unset
  bool hasSourceDateEpoch = false;
  std::string sourceDateEpoch;  // $SOURCE_DATE_EPOCH when set
  std::string builtInLanguagesDir;  // the source tree's languages/ folder
  std::string builtStubPath;        // the Win32 build folder's setup-stub.exe
  std::string builtInIconPath;      // the source tree's quorvel-setup.ico
};

// Where an installed tool keeps the stub, Uninstall.exe and languages/:
// share/quorvel/ beside the bin/ folder that holds the executable.
std::string SharedFilesDir(const ToolEnvironment& environment);

ToolEnvironment EnvironmentOfProcess();

// The stub to use: the --stub option, else $QUORVEL_STUB, else the first
// setup-stub.exe that exists beside the executable, in the shared files, or
// in the Win32 build folder. Empty when none exists.
std::string ResolveStubPath(const std::string& option, const ToolEnvironment& environment);
// The uninstaller to add to setup.pck: the --uninstaller option, else an
// Uninstall.exe beside the stub, else one beside the executable. Empty when
// none exists.
std::string ResolveUninstallerPath(const std::string& option, const std::string& stubPath,
                                   const ToolEnvironment& environment);
// The languages folder: the --languages option, else a languages/ folder
// beside the executable or in the shared files, else the compiled-in one.
std::string ResolveLanguagesDir(const std::string& option, const ToolEnvironment& environment);

// The installer icon shipped with the builder, beside the languages folder:
// quorvel-setup.ico beside the executable or in the shared files, else the
// source tree's. Empty when none exists.
std::string ResolveShippedIconPath(const ToolEnvironment& environment);

}  // namespace quorvel::pack
