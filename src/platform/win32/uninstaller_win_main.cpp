// Uninstall.exe's entry point: prepare the process, run the uninstaller,
// end the process with the run's exit code.
#include <windows.h>

#include "platform/system.h"
#include "uninstaller/uninstaller_entry.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  quorvel::platform::PrepareProcess();
  int code = quorvel::RunUninstaller();
  quorvel::platform::EndProcess(code);
}
