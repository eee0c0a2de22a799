// System integration: Windows' well-known folders, the folder macros of the
// description and the path and registry helpers. Every call asks the
// platform layer afresh; nothing is cached, so a changed registry is seen.
#include "integration/folders.h"

#include <cstdint>

#include "text/path_text.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "text/joined_text.h"

namespace quorvel {

namespace {

constexpr char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr char kQuickLaunchBelowAppData[] = "Microsoft\\Internet Explorer\\Quick Launch\\";
// Registry texts of at most 254 characters and their zero; the development
// environment's command line may be up to MAX_PATH bytes.
constexpr uint32_t kRegTextBuffer = 255;
constexpr uint32_t kCommandValueBuffer = 260;
// The stored command line is: quote, program path, quote, blank, quote, %1, quote.
constexpr size_t kCommandLead = 1;
constexpr size_t kCommandTail = 6;

std::string ShellFolder(platform::ShellFolderId id) {
  std::string path;
  return platform::ShellFolderPath(id, &path) ? path : std::string();
}

std::string WindowsOrSystemFolder(bool system) {
  std::string path;
  bool found = system ? platform::SystemFolderPath(&path) : platform::WindowsFolderPath(&path);
  return found ? path : std::string();
}

// The folder of the development environment's program, from the command
// line registered for opening files with it.
std::string DevelopmentEnvironmentFolder() {
  const bool nt = IsNtPlatform();
  const platform::RegRoot root = nt ? platform::RegRoot::ClassesRoot : platform::RegRoot::LocalMachine;
  const std::string key = std::string(nt ? "Applications" : "Software\\Classes") +
                          "\\PureBasic.exe\\shell\\" + "open" + "\\command";
  std::string data;
  if (!platform::RegQueryValueBytes(root, key, "", kCommandValueBuffer, &data)) return "";
  // The buffer is read as a zero-terminated text.
  const std::string command = data.substr(0, data.find('\0'));
  if (command.size() <= kCommandLead + kCommandTail) return "";
  const std::string program =
      command.substr(kCommandLead, command.size() - kCommandLead - kCommandTail);
  return FolderPartOf(program);
}

std::string ResolveFolder(Folder folder) {
  using platform::ShellFolderId;
  switch (folder) {
    case Folder::ProgramFiles:
      return RegReadString(platform::RegRoot::LocalMachine, kCurrentVersionKey, "ProgramFilesDir");
    case Folder::CommonFiles:
      return RegReadString(platform::RegRoot::LocalMachine, kCurrentVersionKey, "CommonFilesDir");
    case Folder::Windows: return WindowsOrSystemFolder(false);
    case Folder::System: return WindowsOrSystemFolder(true);
    case Folder::AppData: return ShellFolder(ShellFolderId::AppData);
    case Folder::StartUp: return ShellFolder(ShellFolderId::Startup);
    case Folder::QuickLaunch: return GetFolderPath(Folder::AppData) + kQuickLaunchBelowAppData;
    case Folder::MyDocuments: return ShellFolder(ShellFolderId::Personal);
    case Folder::DevelopmentEnvironment: return DevelopmentEnvironmentFolder();
    case Folder::Fonts: return ShellFolder(ShellFolderId::Fonts);
    case Folder::Desktop: return ShellFolder(ShellFolderId::Desktop);
    case Folder::Programs: return ShellFolder(ShellFolderId::Programs);
    case Folder::CommonPrograms: return ShellFolder(ShellFolderId::CommonPrograms);
  }
  return "";
}

bool EndsWithBackslash(const std::string& path) { return !path.empty() && path.back() == '\\'; }

}  // namespace

bool IsNtPlatform() { return ((platform::WindowsVersion() >> 16) & 0xFF) != 0; }

std::string GetFolderPath(Folder folder) {
  std::string path = ResolveFolder(folder);
  if (!path.empty() && !EndsWithBackslash(path)) path += '\\';
  return path;
}

std::string ExpandPathMacros(const std::string& path, bool relativeMode) {
  // A call of its own rather than through a pointer: 512 bytes less stub.
  return ExpandPathMacrosWith(path, relativeMode,
                              [](Folder folder) { return GetFolderPath(folder); });
}

std::string RegReadString(platform::RegRoot root, const std::string& keyPath,
                          const char* valueName) {
  std::string data;
  if (!platform::RegQueryValueBytes(root, keyPath, valueName, kRegTextBuffer, &data)) return "";
  // The returned length counts the terminating zero; a value stored without
  // one loses its last character, as it would through a C-string reader.
  if (data.empty()) return "";
  data.pop_back();
  return data;
}

std::string AddBackslash(const std::string& path) {
  return EndsWithBackslash(path) ? path : path + '\\';
}

bool FileExists(const std::string& path, bool ignoreTrailingBackslash) {
  if (ignoreTrailingBackslash && EndsWithBackslash(path)) {
    return platform::FindEntryExists(path.substr(0, path.size() - 1));
  }
  return platform::FindEntryExists(path);
}

void MakeDirectoryPath(const std::string& path) {
  platform::MakeSureFolderPathExists(AddBackslash(path));
}

}  // namespace quorvel
