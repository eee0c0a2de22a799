// Builder: the tool's surroundings, read once in main and passed down.
#include "tool_environment.h"

#include <cstdlib>

#include "local_files.h"

namespace quorvel::pack {

ToolEnvironment EnvironmentOfProcess() {
  ToolEnvironment environment;
  environment.executableDir = ExecutableDir();
  if (const char* stub = std::getenv("QUORVEL_STUB")) environment.stubVariable = stub;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    environment.hasSourceDateEpoch = true;
    environment.sourceDateEpoch = epoch;
  }
#ifdef QUORVEL_LANGUAGES_DIR
  environment.builtInLanguagesDir = QUORVEL_LANGUAGES_DIR;
#endif
#ifdef QUORVEL_SETUP_ICON
  environment.builtInIconPath = QUORVEL_SETUP_ICON;
#endif
#ifdef QUORVEL_BUILT_STUB
  environment.builtStubPath = QUORVEL_BUILT_STUB;
#endif
  return environment;
}

std::string SharedFilesDir(const ToolEnvironment& environment) {
  const std::string& bin = environment.executableDir;
  const size_t slash = bin.rfind('/');
  // "/usr/bin" gives "/usr/share/quorvel"; a bare "bin" has no parent to cut to and gives
  // "../share/quorvel".
  return (slash == std::string::npos ? std::string("..") : bin.substr(0, slash)) + "/share/quorvel";
}

std::string ResolveStubPath(const std::string& option, const ToolEnvironment& environment) {
  if (!option.empty()) return option;
  if (!environment.stubVariable.empty()) return environment.stubVariable;
  for (const std::string& candidate :
       {environment.executableDir + "/setup-stub.exe", SharedFilesDir(environment) + "/setup-stub.exe",
        environment.builtStubPath}) {
    if (!candidate.empty() && IsRegularFile(candidate)) return candidate;
  }
  return std::string();
}

std::string ResolveUninstallerPath(const std::string& option, const std::string& stubPath,
                                   const ToolEnvironment& environment) {
  if (!option.empty()) return option;
  const size_t slash = stubPath.rfind('/');
  const std::string besideStub =
      (slash == std::string::npos ? std::string(".") : stubPath.substr(0, slash)) + "/Uninstall.exe";
  if (IsRegularFile(besideStub)) return besideStub;
  const std::string beside = environment.executableDir + "/Uninstall.exe";
  return IsRegularFile(beside) ? beside : std::string();
}

std::string ResolveLanguagesDir(const std::string& option, const ToolEnvironment& environment) {
  if (!option.empty()) return option;
  for (const std::string& candidate :
       {environment.executableDir + "/languages", SharedFilesDir(environment) + "/languages"}) {
    if (IsFolder(candidate)) return candidate;
  }
  // Returned without an existence check, and empty when no path was compiled in.
  return environment.builtInLanguagesDir;
}

std::string ResolveShippedIconPath(const ToolEnvironment& environment) {
  for (const std::string& candidate :
       {environment.executableDir + "/quorvel-setup.ico", SharedFilesDir(environment) + "/quorvel-setup.ico",
        environment.builtInIconPath}) {
    if (!candidate.empty() && IsRegularFile(candidate)) return candidate;
  }
  return std::string();
}

}  // namespace quorvel::pack
