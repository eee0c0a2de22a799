// Uninstall.exe's entry point: prepare the process, run the uninstaller,
// end the process with the run's exit code.
#include <windows.h>

#include <cstdlib>

#include "platform/system.h"
#include "uninstaller/uninstaller_entry.h"

// As in the setup stub: no demangler for a terminate message nobody sees.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  quorvel::platform::PrepareProcess();
  int code = quorvel::RunUninstaller();
  quorvel::platform::EndProcess(code);
}
