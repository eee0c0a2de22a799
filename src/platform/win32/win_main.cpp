// The setup stub's entry point: prepare the process, run the installer,
// end the process with the run's exit code.
#include <windows.h>

#include "driver/entry.h"
#include "platform/system.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  quorvel::platform::PrepareProcess();
  int code = quorvel::RunSetup();
  quorvel::platform::EndProcess(code);
}
