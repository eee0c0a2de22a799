// Setup driver: the installation proper, step by step, above the platform
// layer: the program files, the uninstall entry, the shortcuts, the
// uninstall log; and their order without the wizard.
#include "driver/install_sequence.h"

#include "driver/description.h"
#include "driver/entry.h"
#include "driver/helper_programs.h"
#include "state/setup_state.h"
#include "integration/folders.h"
#include "integration/registry_entries.h"
#include "integration/safe_write.h"
#include "integration/scripts.h"
#include "integration/shortcuts.h"
#include "integration/user_tasks.h"
#include "payload/ini_document.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "text/joined_text.h"
#include "uninstall/uninstall_log.h"

namespace quorvel {

// Carries out the installation in small steps that pass their data through Setup() instead of
// return values. InstallDir has to be set first, because the copying, the uninstall entry and the
// programs started later build on it. Failed files are recorded in Setup().Failures and do not
// stop the sequence. InstallWithoutWizard shows the full order; the wizard calls the same steps
// with its own progress output in between.
void SetInstallDir(const std::string& folder) {
  Setup().InstallDir = AddBackslash(folder);
  platform::SetEnvironmentValue("InstallDir", Setup().InstallDir);
}

void CopyProgramFiles(PackProgressCallback progress, void (*beginProgress)(uint64_t total)) {
  const SetupState& setup = Setup();
  if (!FileExists(setup.InstallDir, true)) MakeDirectoryPath(setup.InstallDir);
  const std::string pack = setup.ExtractDir + "setup.pck";
  PackOpen(pack, progress);
  if (progress != nullptr && beginProgress != nullptr) beginProgress(PackTotalSize());
  // What could not be written is counted; the sequence goes on.
  const ExtractReport report = PackExtractAll(setup.InstallDir, setup.NoCopyExt, kSafeFileWriter);
  for (const auto* names : {&report.damaged, &report.unsafe, &report.unwritten}) {
    for (const std::string& name : *names) RecordFailure(FailureKind::File, setup.InstallDir + name);
  }
  if (report.packUnreadable) RecordFailure(FailureKind::File, pack);
}

void ReadAuthorAndEMail() {
  SetupState& setup = Setup();
  IniOpen(setup.SetupIni);
  IniSelectGroup("Info");
  IniReadStringInto(&setup.Author, "Author");
  IniReadStringInto(&setup.EMail, "EMail");
  IniClose();
}

bool MakeUninstallEntryStep() {
  const SetupState& setup = Setup();
  if (setup.ProgLink.empty() || setup.NoUninstall) return false;
  UninstallEntryValues values;
  values.displayName = setup.Titel + "  " + setup.Version;
  values.publisher = setup.Author;
  values.webAddress = setup.Web;
  values.contact = setup.EMail;
  values.iconPath = setup.InstallDir + setup.ProgExe;
  values.uninstaller = setup.InstallDir + "uninstall.exe";
  values.displayVersion = setup.Version;
  values.installLocation = setup.InstallDir;
  // What setup.pck holds is what the copy step has just installed.
  values.estimatedSizeKb = EstimatedSizeKb(PackTotalSize());
  RegisterUninstallEntry(setup.ProgLink, values);
  return true;
}

void MakeDesktopShortcutStep() {
  SetupState& setup = Setup();
  setup.DesktopLink = GetFolderPath(Folder::Desktop) + setup.ProgLink + ".lnk";
  CreateProgramLink(setup.DesktopLink);
}

void MakeStartMenuStep(const std::string& folderName) { CreateStartMenuLinks(folderName); }

void WriteUninstallLogStep() {
  if (!Setup().NoUninstall) WriteUninstallLog();
}

void RunScriptStep(bool onlyWhenPresent) {
  const SetupState& setup = Setup();
  // Without this return an empty name would make the path the extraction folder itself.
  if (setup.ScriptFile.empty()) return;
  const std::string script = setup.ExtractDir + setup.ScriptFile;
  if (onlyWhenPresent && !FileExists(script, false)) return;
  RunScript(script);
}

void InstallWithoutWizard() {
  LoadSettings();
  const SetupState& setup = Setup();
  SetInstallDir(setup.ProposedDir);
  CopyProgramFiles();
  // Has to precede the uninstall entry, which passes Author and EMail on.
  ReadAuthorAndEMail();
  MakeUninstallEntryStep();
  if (setup.Desktop != 0) MakeDesktopShortcutStep();
  // Unchanged, no backslash added: an empty name is the start-menu step's to resolve.
  if (setup.StartMenu) MakeStartMenuStep(setup.StartMenuFolder);
  RunUserTasks();
  WriteUninstallLogStep();
  RunScriptStep(false);
  // The script and this helper are both run from the extraction folder, so its removal comes after
  // them.
  RunHelperAfterInstall();
  RemoveExtractDir();
  if (setup.Reboot || setup.RestartScheduled) platform::PromptForRestart();
}

}  // namespace quorvel
