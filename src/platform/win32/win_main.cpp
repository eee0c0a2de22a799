// The setup stub's entry point: prepare the process, run the installer,
// end the process with the run's exit code.
#include <windows.h>

#include <cstdlib>

#include "driver/entry.h"
#include "platform/system.h"

// The library's default terminate handler prints a demangled type name and
// drags the whole demangler into the stub (about 77 KB of its size). The
// installer has no console to print to, so a plain abort serves; the fault
// handler still reports a crash to the user.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  quorvel::platform::PrepareProcess();
  int code = quorvel::RunSetup();
  quorvel::platform::EndProcess(code);
}
