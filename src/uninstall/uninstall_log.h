// Uninstall support: completes uninstall.dat in the installation folder for
// the separate uninstaller.
#pragma once

namespace quorvel {

void WriteUninstallLog();

}  // namespace quorvel
