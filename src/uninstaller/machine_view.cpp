// Uninstaller: the machine as the plan sees it.
#include "uninstaller/machine_view.h"

#include "integration/folders.h"
#include "text/path_text.h"
#include "platform/files.h"
#include "platform/system.h"
#include "text/joined_text.h"

namespace quorvel {

namespace {

// Program folders are a few levels deep; a loop of links must not make
// the walk endless.
constexpr int kDeepestTree = 64;

void AddTree(const std::string& folder, int depth, FileSnapshot* snapshot) {
  if (depth > kDeepestTree || !platform::IsFolder(folder)) return;
  snapshot->AddFolder(folder);
  for (const std::string& name : platform::FilesInFolder(folder)) snapshot->AddFile(folder + name);
  for (const std::string& name : platform::FoldersInFolder(folder))
    AddTree(folder + name + "\\", depth + 1, snapshot);
}

// The path itself when it is a file, and every existing folder above it.
void AddPath(const std::string& path, FileSnapshot* snapshot) {
  if (path.empty()) return;
  if (path.back() != '\\' && platform::FindEntryExists(path) && !platform::IsFolder(path))
    snapshot->AddFile(path);
  for (std::string folder = path.back() == '\\' ? path : FolderPartOf(path); folder.size() > 3;
       folder = ParentFolder(folder)) {
    if (platform::IsFolder(folder)) snapshot->AddFolder(folder);
  }
}

}  // namespace

PlanContext ContextOfThisMachine(const std::string& selfPath, bool delAll) {
  PlanContext context;
  context.selfPath = selfPath;
  context.logPath = FolderPartOf(selfPath) + "uninstall.dat";
  context.programsFolders = {GetFolderPath(Folder::Programs), GetFolderPath(Folder::CommonPrograms)};
  std::string profile;
  if (platform::EnvironmentValue("USERPROFILE", &profile) && !profile.empty()) {
    profile = AddBackslash(profile);
    context.protectedFolders.push_back(profile);
    context.profilesFolder = ParentFolder(profile);
  }
  for (Folder folder : {Folder::Windows, Folder::System, Folder::ProgramFiles, Folder::CommonFiles,
                        Folder::Desktop, Folder::MyDocuments, Folder::AppData, Folder::Programs,
                        Folder::CommonPrograms}) {
    const std::string path = GetFolderPath(folder);
    if (!path.empty()) context.protectedFolders.push_back(path);
  }
  context.programFilesFolder = GetFolderPath(Folder::ProgramFiles);
  context.delAll = delAll;
  return context;
}

FileSnapshot SnapshotFor(const UninstallLog& log, const PlanContext& context) {
  FileSnapshot snapshot;
  const std::string progDir = AddBackslash(log.progDir);
  // The whole tree only of a folder of its own: never of a drive's root.
  if (IsPlainAbsolutePath(progDir) && progDir.size() > 3) AddTree(progDir, 0, &snapshot);
  AddPath(progDir, &snapshot);
  for (const std::string& file : log.files) AddPath(progDir + file, &snapshot);
  AddPath(context.logPath, &snapshot);
  AddPath(context.selfPath, &snapshot);
  AddPath(log.desktopIcon, &snapshot);
  if (!log.startMenu.empty()) AddPath(AddBackslash(log.startMenu), &snapshot);
  for (const std::string& link : log.startMenuLinks) AddPath(link, &snapshot);
  for (const std::string& record : log.taskRecords) {
    // Every field after the type may be a path; the plan decides which is.
    size_t start = record.find('|');
    while (start != std::string::npos) {
      const size_t end = record.find('|', start + 1);
      AddPath(record.substr(start + 1, end == std::string::npos ? end : end - start - 1), &snapshot);
      start = end;
    }
  }
  return snapshot;
}

}  // namespace quorvel
