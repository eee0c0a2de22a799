// Setup driver: the steps of the installation, shared by the wizard and
// the installation without wizard, and the installation without wizard.
// No step reports failure; each does what it can and the next one follows.
#pragma once
#include <cstdint>
#include <string>

#include "payload/pack_reader.h"

namespace quorvel {

// Sets Setup().InstallDir (backslash added) and the environment variable
// "InstallDir", so that every program started afterwards sees it.
void SetInstallDir(const std::string& folder);
// Creates InstallDir when missing and extracts setup.pck into it, keeping
// existing files whose extension is in NoCopyExt. With a progress callback,
// `beginProgress` first receives the pack's total unpacked size.
void CopyProgramFiles(PackProgressCallback progress = nullptr,
                      void (*beginProgress)(uint64_t total) = nullptr);
// Info/Author and Info/EMail from setup.ini.
void ReadAuthorAndEMail();
// Under its condition (ProgLink not empty, NoUninstall no); true when made.
// After CopyProgramFiles: the entry's size is that of the pack it opened.
bool MakeUninstallEntryStep();
// Sets DesktopLink and writes the program shortcut there.
void MakeDesktopShortcutStep();
void MakeStartMenuStep(const std::string& folderName);
// Under its condition (NoUninstall no).
void WriteUninstallLogStep();
// The product's script, when the description names one; the wizard skips
// a script file that is not there, the installation without wizard does not.
void RunScriptStep(bool onlyWhenPresent);

// "/Q": the settings load, the steps, "DedivOD.exe", removal of the
// extraction folder and the restart question. The run ends afterwards.
void InstallWithoutWizard();

}  // namespace quorvel
