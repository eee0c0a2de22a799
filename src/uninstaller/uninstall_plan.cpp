// Uninstaller: builds the plan. The order: the user tasks undone last one
// first, the start-menu links and their folders, the desktop link, the
// program files, uninstall.dat and the uninstaller itself, the folders that
// became empty (or, with DelAll, everything in the program folder), the
// uninstall entry and the remembered settings. Every path the log names is
// checked first; what fails a check is refused, the rest still goes.
#include "uninstaller/uninstall_plan.h"

#include <algorithm>
#include <cstdint>

#include "text/path_text.h"
#include "text/ascii_case.h"
#include "text/decimal_text.h"
#include "text/joined_text.h"
#include "text/text_split.h"
#include "text/windows_path_rule.h"

namespace quorvel {

namespace {

// The form in which Windows finds a path: letter case ignored, "/" as "\",
// and a run of separators as one (a folder macro followed by "\" gives two).
std::string Folded(const std::string& path) {
  // Comparisons in this file go through this form, while steps keep the path as it was given.
  // "C:\App\\Sub/X.TXT" becomes "c:\app\sub\x.txt".
  std::string folded;
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i] == '/' ? '\\' : AsciiLower(path[i]);
    // The test i > 1 keeps two separators at the very start, so "\\server\share" does not fold to
    // "\server\share"; a third one there is dropped.
    if (c == '\\' && i > 1 && !folded.empty() && folded.back() == '\\') continue;
    folded += c;
  }
  return folded;
}

// An empty folder stays empty instead of becoming "\", which lets IsInsideFolder treat it as
// holding nothing.
std::string WithBackslash(const std::string& folder) {
  return !folder.empty() && folder.back() != '\\' ? folder + "\\" : folder;
}

// Both sides must carry the closing "\" or both lack it: "C:\App" and "C:\App\" are not the same
// path here.
bool SamePath(const std::string& a, const std::string& b) { return Folded(a) == Folded(b); }

// A segment that Windows would resolve or drop: "." and "..", and names
// made only of dots and blanks, which it trims to nothing.
bool IsDotSegment(const std::string& segment) {
  // The second test is there because a segment of blanks alone also passes the first. ".. " and
  // "..." are dot segments; "a.." and " " are not.
  return !segment.empty() && segment.find_first_not_of(". ") == std::string::npos &&
         segment.find('.') != std::string::npos;
}

bool HasDotSegment(const std::string& path) {
  // Splitting the folded text makes "a/../b" show its ".." just as "a\..\b" does.
  for (const std::string& segment : SplitAt(Folded(path), '\\'))
    if (IsDotSegment(segment)) return true;
  return false;
}

// A [Files] entry: a file below the program folder, named as Windows
// holds it (a name Windows cuts would delete another file).
const char* FileEntryProblem(const std::string& entry) {
  if (const char* problem = WindowsPathProblem(entry)) return problem;
  if (entry.back() == '\\' || entry.back() == '/') return "names a folder";
  return nullptr;
}

bool IsLinkFile(const std::string& path) {
  return EndsWithIgnoringAsciiCase(path, ".lnk") || EndsWithIgnoringAsciiCase(path, ".url");
}

// Counts separators, so folders must end with "\" to compare fairly: "C:\" gives 1, "C:\App\" 2
// and "C:\App\Sub\" 3. DeleteEverything relies on a drive's root giving 1.
int Depth(const std::string& path) {
  const std::string folded = Folded(path);
  return static_cast<int>(std::count(folded.begin(), folded.end(), '\\'));
}

// Deepest first, so that a folder is tried after everything inside it.
void SortDeepestFirst(std::vector<std::string>* folders) {
  std::sort(folders->begin(), folders->end(), [](const std::string& a, const std::string& b) {
    if (Depth(a) != Depth(b)) return Depth(a) > Depth(b);
    // Equal depths are ordered by folded text, which puts spellings such as "C:\App\A\" and
    // "c:\app\a\" side by side. std::unique drops neighbours alone, so the duplicates would
    // survive without this.
    return Folded(a) < Folded(b);
  });
  folders->erase(std::unique(folders->begin(), folders->end(),
                             [](const std::string& a, const std::string& b) {
                               return Folded(a) == Folded(b);
                             }),
                 folders->end());
}

// The folders of `path` from its own folder up to, not including, `top`.
void AddFoldersUpTo(const std::string& path, const std::string& top,
                    std::vector<std::string>* folders) {
  // For "C:\App\a\b\f.txt" and top "C:\App\" this adds "C:\App\a\b\" and then "C:\App\a\". A path
  // outside `top`, or an empty `top`, adds nothing, because the first test already fails.
  for (std::string folder = FolderPartOf(path); IsInsideFolder(folder, top) && !SamePath(folder, top);
       folder = ParentFolder(folder)) {
    folders->push_back(folder);
  }
}

// The root numbers of the registry task: the predefined keys' handles.
bool RootFromNumber(const std::string& text, platform::RegRoot* root) {
  // Ten digits are enough for a 32-bit handle, such as 2147483649 (0x80000001) for
  // HKEY_CURRENT_USER, and cannot overflow the 64-bit sum below. Signs and blanks are refused.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  uint64_t number = 0;
  for (char digit : text) number = number * 10 + static_cast<uint64_t>(digit - '0');
  // Ten digits can still exceed 4294967295, so the range is tested before the cast; otherwise a
  // large number would wrap to some other handle.
  return number <= UINT32_MAX && platform::RegRootOfHandle(static_cast<uint32_t>(number), root);
}

class PlanBuilder {
 public:
  PlanBuilder(const UninstallLog& log, const FileSnapshot& snapshot, const PlanContext& context)
      : log_(log), snapshot_(snapshot), context_(context),
        progDir_(WithBackslash(log.progDir)) {}

  UninstallPlan Build() {
    const bool progDirUsable = IsPlainAbsolutePath(progDir_);
    if (!progDirUsable) Refuse(log_.progDir, "the program folder is not a plain absolute path");
    UndoTasks();
    RemoveStartMenu();
    DeleteLink(log_.desktopIcon);
    if (progDirUsable) DeleteProgramFiles();
    Add(StepKind::DeleteFile, context_.logPath, snapshot_.HasFile(context_.logPath));
    Add(StepKind::DeleteSelf, context_.selfPath, snapshot_.HasFile(context_.selfPath));
    if (progDirUsable) RemoveProgramFolders();
    const std::string entryName = !log_.guid.empty() ? log_.guid : log_.progLink;
    if (!entryName.empty()) plan_.steps.push_back({StepKind::RemoveUninstallEntry, "", entryName});
    if (!log_.guid.empty()) plan_.steps.push_back({StepKind::RemoveRemembered, "", log_.guid});
    return plan_;
  }

 private:
  // A refusal adds no step and stops nothing, but the run later reports it and ends with
  // kSomethingLeftExitCode.
  void Refuse(const std::string& entry, const std::string& reason) {
    plan_.refusals.push_back({entry, reason});
  }

  void Add(StepKind kind, const std::string& path, bool exists) {
    // Something already gone is neither a step nor a refusal, so a file the user deleted earlier
    // does not make the removal look incomplete.
    if (exists) plan_.steps.push_back({kind, path, ""});
  }

  void DeleteLink(const std::string& path) {
    // An empty path means that no such link was logged, which is not worth a refusal.
    if (path.empty()) return;
    if (!IsPlainAbsolutePath(path) || !IsLinkFile(path)) {
      Refuse(path, "not a shortcut file");
      return;
    }
    Add(StepKind::DeleteFile, path, snapshot_.HasFile(path));
  }

  void UndoTasks() {
    // Reverse order lets a later task that built on an earlier one be undone before it.
    for (auto record = log_.taskRecords.rbegin(); record != log_.taskRecords.rend(); ++record)
      UndoTask(*record);
  }

  void UndoTask(const std::string& record) {
    const std::vector<std::string> fields = SplitAt(record, '|');
    const int type = static_cast<int8_t>(ParseDecimal(fields[0]));
    for (size_t i = 1; i < fields.size(); ++i) {
      if (HasDotSegment(fields[i])) return Refuse(record, "a path climbs with \"..\"");
    }
    if (fields.size() < 2) return Refuse(record, "no data");
    const std::string& path = fields[1];
    switch (type) {
      case 0: case 1: case 2: case 3: case 4:
        if (!IsPlainAbsolutePath(path) || !IsLinkFile(path)) return Refuse(record, "not a shortcut file");
        if (type == 1 || type == 3) AddFoldersUpTo(path, WithBackslash(log_.startMenu), &taskLinkFolders_);
        return Add(StepKind::DeleteFile, path, snapshot_.HasFile(path));
      case 5:
        if (!IsPlainAbsolutePath(path)) return Refuse(record, "not an absolute file path");
        if (snapshot_.HasFolder(WithBackslash(path))) return Refuse(record, "names a folder");
        // Folders on the way inside the program folder are the
        // installation's; elsewhere nothing tells whether the copy made them.
        AddFoldersUpTo(path, progDir_, &programFolders_);
        return Add(StepKind::DeleteFile, path, snapshot_.HasFile(path));
      case 6: {
        platform::RegRoot root;
        if (fields.size() != 4 || !RootFromNumber(fields[1], &root))
          return Refuse(record, "no predefined root key");
        plan_.steps.push_back({StepKind::RemoveRegistryValue, fields[2], fields[3], root});
        return;
      }
      case 9: {
        const std::string library = fields.size() == 3 ? fields[2] : "";
        if (!IsPlainAbsolutePath(library) || !IsInsideFolder(library, progDir_))
          return Refuse(record, "the library is not in the program folder");
        if (snapshot_.HasFile(library))
          plan_.steps.push_back({StepKind::UnregisterLibrary, library, ""});
        return;
      }
      case 10: {
        const std::string program = fields.size() == 3 ? fields[2] : "";
        if (path.empty() || program.empty() || path.find_first_of("\\/") != std::string::npos ||
            program.find_first_of("\\/") != std::string::npos)
          return Refuse(record, "no plain extension and program name");
        plan_.steps.push_back({StepKind::RemoveAssociation, program, path});
        return;
      }
      default:
        return Refuse(record, "no such task type");
    }
  }

  // Links, then the folders the tasks' links made, then the start-menu
  // folder and its parents while they are empty, up to the Programs folder.
  // Without a start-menu folder the installation made no start-menu links:
  // the log still names them, as bare file names, and none is to go.
  void RemoveStartMenu() {
    if (log_.startMenu.empty()) return;
    for (const std::string& link : log_.startMenuLinks) DeleteLink(link);
    const std::string startMenu = WithBackslash(log_.startMenu);
    std::string top;
    for (const std::string& programs : context_.programsFolders) {
      if (IsInsideFolder(startMenu, WithBackslash(programs)) &&
          !SamePath(startMenu, WithBackslash(programs)))
        top = WithBackslash(programs);
    }
    if (top.empty() || !IsPlainAbsolutePath(startMenu)) {
      return Refuse(log_.startMenu, "the start-menu folder is not below a Programs folder");
    }
    std::vector<std::string> folders = taskLinkFolders_;
    SortDeepestFirst(&folders);
    std::vector<std::string> chain;
    AddFoldersUpTo(startMenu + "x", top, &chain);
    folders.insert(folders.end(), chain.begin(), chain.end());
    for (const std::string& folder : folders) Add(StepKind::RemoveFolder, folder, snapshot_.HasFolder(folder));
  }

  void DeleteProgramFiles() {
    for (const std::string& entry : log_.files) {
      if (const char* problem = FileEntryProblem(entry)) {
        Refuse(entry, problem);
        continue;
      }
      const std::string path = progDir_ + entry;
      // The log and the uninstaller go last, whatever the list says.
      if (Folded(path) == Folded(context_.logPath) || Folded(path) == Folded(context_.selfPath))
        continue;
      AddFoldersUpTo(path, progDir_, &programFolders_);
      Add(StepKind::DeleteFile, path, snapshot_.HasFile(path));
    }
  }

  void RemoveProgramFolders() {
    std::vector<std::string>* folders = &programFolders_;
    if (context_.delAll) DeleteEverything(folders);
    SortDeepestFirst(folders);
    folders->push_back(progDir_);
    // The folders the installation made above its own, such as a vendor's
    // folder in Program Files, go too while they are empty.
    const std::string outermost = OutermostFolderToRemove(progDir_, context_.programFilesFolder);
    for (std::string folder = progDir_; !SamePath(folder, outermost);) {
      folder = ParentFolder(folder);
      folders->push_back(folder);
    }
    for (const std::string& folder : *folders) Add(StepKind::RemoveFolder, folder, snapshot_.HasFolder(folder));
  }

  void DeleteEverything(std::vector<std::string>* folders) {
    const std::string profiles = WithBackslash(context_.profilesFolder);
    // The checks come before the first step is added, so a refusal leaves DelAll out altogether
    // while the logged files and empty folders still go. "C:\" has depth 1 and is refused,
    // "C:\App\" has 2.
    if (Depth(progDir_) < 2) return Refuse(log_.progDir, "DelAll: the folder is a drive's root");
    for (const std::string& kept : context_.protectedFolders) {
      // This holds when the protected folder is the program folder or lies below it. A program
      // folder inside a protected one, such as "C:\Program Files\App\", passes.
      if (IsInsideFolder(WithBackslash(kept), progDir_))
        return Refuse(log_.progDir, "DelAll: the folder holds a folder of Windows or of a user");
    }
    // The protected list names single folders; this test covers each profile directly below the
    // profiles folder, whoever owns it.
    if (!profiles.empty() && SamePath(ParentFolder(progDir_), profiles))
      return Refuse(log_.progDir, "DelAll: the folder is a user's profile");
    for (const std::string& file : snapshot_.FilesBelow(progDir_)) {
      if (Folded(file) == Folded(context_.logPath) || Folded(file) == Folded(context_.selfPath))
        continue;
      // Files already planned from [Files], a link or a task are skipped, so that progress and
      // failures count them once.
      bool planned = false;
      for (const PlanStep& step : plan_.steps)
        if (step.kind == StepKind::DeleteFile && Folded(step.path) == Folded(file)) planned = true;
      if (!planned) plan_.steps.push_back({StepKind::DeleteFile, file, ""});
    }
    for (const std::string& folder : snapshot_.FoldersBelow(progDir_)) folders->push_back(folder);
  }

  const UninstallLog& log_;
  const FileSnapshot& snapshot_;
  const PlanContext& context_;
  const std::string progDir_;
  std::vector<std::string> taskLinkFolders_;
  // Below the program folder: those of its files and of the copy tasks.
  std::vector<std::string> programFolders_;
  UninstallPlan plan_;
};

}  // namespace

void FileSnapshot::AddFile(const std::string& path) {
  // The two lists grow together: the folded one answers lookups, the other hands back the path as
  // it was spelled.
  files_.push_back(Folded(path));
  fileNames_.push_back(path);
}

void FileSnapshot::AddFolder(const std::string& path) {
  folders_.push_back(Folded(WithBackslash(path)));
  folderNames_.push_back(WithBackslash(path));
}

bool FileSnapshot::HasFile(const std::string& path) const {
  return std::find(files_.begin(), files_.end(), Folded(path)) != files_.end();
}

bool FileSnapshot::HasFolder(const std::string& path) const {
  // Closing the path with "\" first makes "C:\App" and "C:\App\" find the same folder.
  return std::find(folders_.begin(), folders_.end(), Folded(WithBackslash(path))) != folders_.end();
}

std::vector<std::string> FileSnapshot::FilesBelow(const std::string& folder) const {
  std::vector<std::string> found;
  for (const std::string& name : fileNames_)
    if (IsInsideFolder(name, folder)) found.push_back(name);
  return found;
}

std::vector<std::string> FileSnapshot::FoldersBelow(const std::string& folder) const {
  std::vector<std::string> found;
  // IsInsideFolder also accepts the folder itself when it ends with "\", so that one is left out
  // here.
  for (const std::string& name : folderNames_)
    if (IsInsideFolder(name, folder) && !SamePath(name, WithBackslash(folder)))
      found.push_back(name);
  return found;
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  // The closing "\" keeps "C:\App2\x" from counting as inside "C:\App". The test is on text alone
  // and resolves no "..", so paths from the log need their dot-segment check as well.
  const std::string top = Folded(WithBackslash(folder));
  // An empty folder or a lone "\" contains nothing; otherwise the empty prefix would match every
  // path.
  return top.size() > 1 && Folded(path).compare(0, top.size(), top) == 0;
}

std::string OutermostFolderToRemove(const std::string& progDir, const std::string& programFiles) {
  std::string outermost = WithBackslash(progDir);
  if (programFiles.empty()) return outermost;
  // "C:\Program Files\Vendor\App" gives "C:\Program Files\Vendor\"; a folder outside Program
  // Files, such as "D:\App", gives itself with a closing "\".
  for (std::string parent = ParentFolder(outermost);
       IsInsideFolder(parent, programFiles) && !SamePath(parent, WithBackslash(programFiles));
       parent = ParentFolder(parent))
    outermost = parent;
  return outermost;
}

std::string WithoutBackslash(const std::string& folder) {
  return !folder.empty() && folder.back() == '\\' ? folder.substr(0, folder.size() - 1) : folder;
}

// The closing separators go first, since the folder part of "C:\App\" would otherwise be "C:\App\"
// again and callers that walk upward would not advance.
std::string ParentFolder(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return FolderPartOf(folder);
}

bool IsPlainAbsolutePath(const std::string& path) {
  // Network paths, relative paths and "C:/App" are refused. The length test guards the reads of
  // the first three characters.
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return false;
  const char drive = AsciiLower(path[0]);
  if (drive < 'a' || drive > 'z') return false;
  if (path.find_first_of("*?\"<>|", 0) != std::string::npos) return false;
  // The search starts behind the drive's own colon, so a further one, as in "C:\a.txt:s", is
  // refused.
  if (path.find(':', 2) != std::string::npos) return false;
  return !HasDotSegment(path);
}

UninstallPlan MakeUninstallPlan(const UninstallLog& log, const FileSnapshot& snapshot,
                                const PlanContext& context) {
  return PlanBuilder(log, snapshot, context).Build();
}

}  // namespace quorvel
