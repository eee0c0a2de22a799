// Setup driver: the steps of the installation, shared by the wizard and
// the installation without wizard, and the installation without wizard.
#pragma once
#include <string>

namespace quorvel {

// Sets Setup().InstallDir (backslash added) and the environment variable.
void SetInstallDir(const std::string& folder);
// Creates InstallDir when missing, extracts setup.pck into it.
void CopyProgramFiles(bool withProgress);
void ReadAuthorAndEMail();
// Under its condition (ProgLink not empty, NoUninstall no); true when made.
bool MakeUninstallEntryStep();
void MakeDesktopShortcutStep();
void MakeStartMenuStep(const std::string& folderName);
void WriteUninstallLogStep();
void RunHelperAfterInstall();  // "DedivOD.exe" when present and HelperMode is 1 or 3

// "/Q": steps 1 to 13; the run ends afterwards.
void InstallWithoutWizard();

}  // namespace quorvel
