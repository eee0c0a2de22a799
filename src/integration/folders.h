// System integration: Windows' well-known folders, the folder macros of the
// description, and the small path and registry helpers the other steps use.
// Every folder returned ends with a backslash (or is empty).
#pragma once
#include <string>

#include "platform/registry.h"

namespace quorvel {

enum class Folder {
  ProgramFiles,
  Windows,
  System,
  CommonFiles,
  AppData,
  StartUp,
  QuickLaunch,
  MyDocuments,
  DevelopmentEnvironment,
  Fonts,
  Desktop,
  Programs,
  CommonPrograms,
};

std::string GetFolderPath(Folder folder);
std::string ExpandPathMacros(const std::string& path, bool relativeMode);
std::string RegReadString(platform::RegRoot root, const std::string& keyPath,
                          const std::string& valueName);
std::string AddBackslash(const std::string& path);
bool FileExists(const std::string& path, bool ignoreTrailingBackslash);
void MakeDirectoryPath(const std::string& path);
// The platform test: bits 16 to 23 of GetVersion not all zero.
bool IsNtPlatform();

}  // namespace quorvel
