// System integration: Windows' well-known folders, the folder macros of the
// description, and the small path and registry helpers the other steps use.
// Every folder returned ends with a backslash (or is empty).
#pragma once
#include <string>

#include "platform/registry.h"
#include "text/path_text.h"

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

struct FolderMacro {
  const char* macro;
  Folder folder;
};

// The folder macros of the description. The expansion order matters: an
// earlier folder's text is scanned again by the later macros.
inline constexpr FolderMacro kFolderMacros[] = {
    {"%ProgramFiles%", Folder::ProgramFiles}, {"%Windows%", Folder::Windows},
    {"%System%", Folder::System},             {"%CommonFiles%", Folder::CommonFiles},
    {"%AppData%", Folder::AppData},           {"%StartUp%", Folder::StartUp},
    {"%QuickLaunch%", Folder::QuickLaunch},   {"%MyDocuments%", Folder::MyDocuments},
    {"%PureBasic%", Folder::DevelopmentEnvironment}, {"%Fonts%", Folder::Fonts},
};

// The run-time macros, known once the installation runs; the user tasks
// replace them in some of their fields.
inline constexpr const char* kRunTimeMacros[] = {"%InstallDir%", "%ProgDir%", "%StartMenuDir%"};

std::string GetFolderPath(Folder folder);
std::string ExpandPathMacros(const std::string& path, bool relativeMode);

// The rule of ExpandPathMacros with the folders that `folderPath` gives: a
// path with a drive stays; in relative mode one without two "%" lies in
// Program Files; otherwise the macros are replaced in order. The builder
// measures paths with the folders it assumes.
template <typename FolderPath>
std::string ExpandPathMacrosWith(const std::string& path, bool relativeMode, FolderPath folderPath) {
  if (path.size() >= 3 && path.compare(1, 2, ":\\") == 0) return path;
  size_t percentSigns = 0;
  for (char c : path) percentSigns += (c == '%');
  if (percentSigns < 2 && relativeMode) return folderPath(Folder::ProgramFiles) + path;
  std::string expanded = path;
  for (const FolderMacro& entry : kFolderMacros) {
    expanded = ReplaceAll(expanded, entry.macro, folderPath(entry.folder));
  }
  return expanded;
}
std::string RegReadString(platform::RegRoot root, const std::string& keyPath,
                          const char* valueName);
std::string AddBackslash(const std::string& path);
bool FileExists(const std::string& path, bool ignoreTrailingBackslash);
void MakeDirectoryPath(const std::string& path);
// The platform test: bits 16 to 23 of GetVersion not all zero.
bool IsNtPlatform();

}  // namespace quorvel
