// System integration: carrying out the user tasks. The description stays
// open through the loop (an INI task closes and reopens it); failures are
// recorded and the loop goes on. A line without the field that names what
// it acts on is refused: it would act on the program folder itself, a
// registry root, or an extension-less file type.
#include "integration/user_tasks.h"

#include <cstdint>

#include "integration/folders.h"
#include "integration/install_file.h"
#include "text/path_text.h"
#include "integration/program_runner.h"
#include "integration/registry_entries.h"
#include "integration/shortcuts.h"
#include "integration/user_task_line.h"
#include "text/decimal_text.h"
#include "payload/ini_document.h"
#include "platform/libraries.h"
#include "state/description_keys.h"
#include "state/setup_state.h"
#include "text/joined_text.h"

namespace quorvel {

namespace {

constexpr int kShowNormal = 1;

// These numbers are the first field of a task line and the first field of its uninstall record, so
// a changed value would alter the meaning of both.
enum TaskType : int8_t {
  kDesktopLink = 0,
  kStartMenuLink = 1,
  kDesktopWebLink = 2,
  kStartMenuWebLink = 3,
  kStartupLink = 4,
  kCopyFile = 5,
  kRegistryText = 6,
  kIniValue = 8,
  kRunOrRegister = 9,
  kAssociation = 10,
};

// The fields a task cannot do without come from the table the builder's
// check uses too, so that the check warns of exactly the lines refused here.
bool HasRequiredFields(int8_t type, const TaskLine& task) {
  for (const UserTaskType& known : kUserTaskTypes) {
    if (known.number != type) continue;
    for (size_t field : known.needed) {
      // A 0 in the table is an unused slot, not a field number; without this test Field(0), which
      // is always empty, would refuse the task.
      if (field != 0 && task.Field(field).empty()) return false;
    }
    return true;
  }
  return true;  // a type that does nothing
}

// The working folder of a shortcut: the target's folder part, a leading
// quote skipped.
std::string TargetFolder(const std::string& target) {
  // For a target such as "C:\Tools\edit.exe" in quotes, the opening quote would otherwise become
  // part of the folder. The closing one goes with the file name.
  return FolderPartOf(!target.empty() && target[0] == '"' ? target.substr(1) : target);
}

struct LinkIcon {
  std::string file;
  int index;
};

LinkIcon ShortcutIcon(const TaskLine& task) {
  const int index = TaskSmallNumber(task.Field(4));
  const std::string& field = task.Field(5);
  // An empty field must stop here: ResolveTaskTarget would turn it into InstallDir, a folder
  // instead of an icon file.
  if (index == -1 || field.empty()) return {kTargetAsIcon, index};
  const std::string file = ResolveTaskTarget(field);
  // An icon file that is not on the disk falls back to the target's own icon. Tasks run in order,
  // so an icon that a copy task delivers has to be copied before the shortcut that shows it.
  return {FileExists(file, false) ? file : kTargetAsIcon, index};
}

void MakeShortcutTask(int8_t type, const TaskLine& task) {
  const SetupState& setup = Setup();
  const std::string name = LinkFileName(task.Field(2));
  LinkIcon icon = ShortcutIcon(task);
  std::string linkFile;
  switch (type) {
    case kDesktopLink:
    case kDesktopWebLink: linkFile = GetFolderPath(Folder::Desktop) + name; break;
    case kStartupLink: linkFile = GetFolderPath(Folder::StartUp) + name; break;
    // Both start-menu types land here and rely on StartMenuDir, which CreateStartMenuLinks sets.
    default: linkFile = setup.StartMenuDir + name; break;
  }
  if (type == kDesktopWebLink || type == kStartMenuWebLink) {
    // An address has no icon of its own to show, so the marker is swapped for the system's icon
    // file, with the index reset to match it.
    if (icon.file == kTargetAsIcon) icon = {kUrlIconFile, 0};
    // The address is passed on unchanged; ResolveTaskTarget would put InstallDir in front of it.
    CreateShellLink(task.Field(3), linkFile, "", "", kShowNormal, "", 0, icon.file, icon.index);
  } else {
    if (type == kStartMenuLink) {
      // The folder is taken from the finished link path because the name may hold a subfolder, as
      // in "Tools\Edit", which has to exist before the link is saved.
      const std::string folder = FolderPartOf(linkFile);
      if (!folder.empty()) MakeDirectoryPath(folder);
    }
    const std::string target = ResolveTaskTarget(task.Field(3));
    CreateShellLink(target, linkFile, TargetFolder(target), task.Field(6), kShowNormal, "", 0,
                    icon.file, icon.index);
  }
  AddUserTaskRecord(type, {linkFile});
}

void MakeDestinationFolder(const std::string& file) {
  const std::string folder = FolderPartOf(file);
  if (!folder.empty()) MakeDirectoryPath(folder);
}

void CopyFileTask(const TaskLine& task) {
  const std::string& folder = task.Field(4);
  const std::string destination =
      folder.empty() ? task.Field(2) : ResolveCopyDestination(folder + task.Field(2));
  AddUserTaskRecord(kCopyFile, {destination});
  MakeDestinationFolder(destination);
  InstallFile(Setup().ExtractDir + task.Field(3), destination);
}

void RegistryTask(const std::string& line, const TaskLine& task) {
  const uint32_t handle = ParseDecimalWrapping(task.Field(2));
  platform::RegRoot root;
  if (!platform::RegRootOfHandle(handle, &root)) {
    RecordFailure(FailureKind::Task, line);
    return;
  }
  const std::string& key = task.Field(3);
  const std::string& valueName = task.Field(4);
  if (RegWriteString(root, key, valueName.c_str(), ResolveRegistryText(task.Field(5))) != 2)
    RecordRegistryFailure(key, valueName.c_str());
  AddUserTaskRecord(kRegistryText, {DecimalText(handle), key, valueName});
}

void IniTask(const TaskLine& task) {
  const SetupState& setup = Setup();
  IniClose();
  IniOpen(setup.InstallDir + task.Field(2));
  if (!task.Field(3).empty()) IniSelectGroup(task.Field(3).c_str());
  IniWriteString(task.Field(4).c_str(), ResolveIniValue(task.Field(5)));
  if (!IniClose()) RecordFailure(FailureKind::File, setup.InstallDir + task.Field(2));
  IniOpen(setup.SetupIni);
  IniSelectGroup("UserTask");
}

void RegisterLibraryFile(const std::string& file) {
  const platform::LibraryRegistration result = platform::RegisterLibrary(file);
  switch (result.outcome) {
    case platform::LibraryOutcome::Registered: return;
    case platform::LibraryOutcome::NotLoaded:
      RecordFailure(FailureKind::Task, file + ": cannot be loaded");
      return;
    case platform::LibraryOutcome::NoEntry:
      RecordFailure(FailureKind::Task, file + ": has no registration entry");
      return;
    case platform::LibraryOutcome::Failed:
      RecordFailure(FailureKind::Task, file + ": registration failed with " + ResultCodeText(result.code));
      return;
  }
}

void RunOrRegisterTask(const TaskLine& task) {
  // Tested on the raw field, because ResolveRunFolder replaces the macro and the difference could
  // no longer be seen.
  const bool inProgramFolder = task.Field(2).find("%ProgDir%") != std::string::npos;
  const std::string file = ResolveRunFolder(task.Field(2)) + task.Field(3);
  // A file in the program folder is not copied here, just recorded. Any other file is first
  // installed from ExtractDir, where it is looked up by its bare name without the subfolder.
  if (inProgramFolder) {
    AddUserTaskRecord(kRunOrRegister, {GetFolderPath(Folder::System), file});
  } else {
    MakeDestinationFolder(file);
    InstallFile(Setup().ExtractDir + FileNameOf(file), file);
  }
  // Not zero means a library to register, zero a program to start. The value is cut to 8 bits, so
  // "256" counts as zero.
  if (TaskSmallNumber(task.Field(4)) != 0) {
    RegisterLibraryFile(file);
  } else if (!StartProgram(file, "", FolderPartOf(file), true, false).started) {
    RecordFailure(FailureKind::Task, file + ": cannot be started");
  }
}

void AssociationTask(const TaskLine& task) {
  const std::string program = Setup().InstallDir + task.Field(2);
  const std::string& extension = task.Field(3);
  const int iconIndex = TaskSmallNumber(task.Field(5));
  // An empty icon field would name the program folder itself as the icon.
  std::string iconSpec;
  if (iconIndex != -1 && !task.Field(6).empty()) {
    const std::string iconFile = ResolveTaskTarget(task.Field(6));
    if (FileExists(iconFile, false)) iconSpec = iconFile + "," + SignedDecimalText(iconIndex);
  }
  if (task.Field(7) == "1" && !ConfirmAssociation(extension)) return;
  AssociateExtension(extension, task.Field(4), program, iconSpec);
  AddUserTaskRecord(kAssociation, {extension, FileNameOf(program)});
}

void RunTask(const std::string& line) {
  const TaskLine task(line);
  const int8_t type = TaskSmallNumber(task.Field(1));
  // Checked before the switch, so the task functions can rely on their needed fields being filled.
  // The whole line is recorded, which shows the author which task was refused.
  if (!HasRequiredFields(type, task)) {
    RecordFailure(FailureKind::Task, line);
    return;
  }
  switch (type) {
    case kDesktopLink:
    case kStartMenuLink:
    case kDesktopWebLink:
    case kStartMenuWebLink:
    case kStartupLink: MakeShortcutTask(type, task); break;
    case kCopyFile: CopyFileTask(task); break;
    case kRegistryText: RegistryTask(line, task); break;
    case kIniValue: IniTask(task); break;
    case kRunOrRegister: RunOrRegisterTask(task); break;
    case kAssociation: AssociationTask(task); break;
    default: break;  // 7, 11 and above, negative: nothing to do
  }
}

}  // namespace

void AddUserTaskRecord(int type, std::initializer_list<std::string> items) {
  std::string record = SignedDecimalText(type);
  for (const std::string& item : items) record += "|" + item;
  Setup().UserTaskRecords.push_back(record);
}

void RunUserTasks() {
  IniOpen(Setup().SetupIni);
  IniSelectGroup("UserTask");
  const int16_t count = TaskCount(IniReadNumber("Number", 0));
  for (int i = 1; i <= count; ++i) {
    const std::string line = IniReadString(("Task" + DecimalText(i)).c_str());
    if (!line.empty()) RunTask(line);
  }
  IniClose();
}

}  // namespace quorvel
