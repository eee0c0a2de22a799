// Uninstaller: the plan, a pure function of uninstall.dat and a snapshot of
// the files and folders that exist. It says what to remove and in which
// order, and which entries of the log it refuses because following them
// could remove something that is not the installation's.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "uninstaller/uninstall_log_reader.h"

namespace quorvel {

// Paths that exist, compared without regard to ASCII case; folders end
// with "\".
class FileSnapshot {
 public:
  void AddFile(const std::string& path);
  void AddFolder(const std::string& path);
  bool HasFile(const std::string& path) const;
  bool HasFolder(const std::string& path) const;
  // Every file and folder below `folder`, at any depth.
  std::vector<std::string> FilesBelow(const std::string& folder) const;
  std::vector<std::string> FoldersBelow(const std::string& folder) const;

 private:
  std::vector<std::string> files_, folders_;  // folded
  std::vector<std::string> fileNames_, folderNames_;  // as given
};

struct PlanContext {
  std::string selfPath;  // the uninstaller as the installation left it
  std::string logPath;   // the uninstall.dat read
  // The Programs folders of the user and of all users: start-menu folders
  // are removed up to them, never further.
  std::vector<std::string> programsFolders;
  // Folders that DelAll never empties: Windows, System, Program Files,
  // the user's profile; `profilesFolder` holds every user's profile.
  std::vector<std::string> protectedFolders;
  std::string profilesFolder;
  // Empty folders above the program folder go up to, not including, this.
  std::string programFilesFolder;
  bool delAll = false;
};

enum class StepKind {
  DeleteFile,            // path
  DeleteSelf,            // path: the running uninstaller's original image
  RemoveFolder,          // path, only when empty
  RemoveRegistryValue,   // root, path (key), name (value); the key too when left empty
  UnregisterLibrary,     // path (library), through its unregistration entry
  RemoveAssociation,     // name (extension), path (program's file name)
  RemoveUninstallEntry,  // name (GUID or ProgLink)
  RemoveRemembered,      // name (GUID)
};

struct PlanStep {
  StepKind kind;
  std::string path;
  std::string name;
  platform::RegRoot root = platform::RegRoot::CurrentUser;
};

struct Refusal {
  std::string entry;   // the log's text
  std::string reason;
};

struct UninstallPlan {
  std::vector<PlanStep> steps;
  std::vector<Refusal> refusals;
};

UninstallPlan MakeUninstallPlan(const UninstallLog& log, const FileSnapshot& snapshot,
                                const PlanContext& context);

// Whether a path names something below `folder` (which ends with "\"),
// letter case ignored.
bool IsInsideFolder(const std::string& path, const std::string& folder);
// The program folder, or the outermost of the folders above it that lie
// inside Program Files (not Program Files itself): what an emptied
// installation removes up to.
std::string OutermostFolderToRemove(const std::string& progDir, const std::string& programFiles);
// A folder's path without its closing "\", as RemoveDirectory takes it.
std::string WithoutBackslash(const std::string& folder);
// The folder above a folder or file; separators at its end do not count.
std::string ParentFolder(std::string folder);
// Whether a path is absolute on a drive ("X:\...") and has no segment made
// of dots and blanks only ("..", "."), which Windows would resolve.
bool IsPlainAbsolutePath(const std::string& path);

}  // namespace quorvel
