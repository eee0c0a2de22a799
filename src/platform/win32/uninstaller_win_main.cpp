// Uninstall.exe's program: the uninstaller's run, between the process's
// preparation and its end (stub_runtime.cpp).
#include "platform/win32/stub_entry.h"
#include "uninstaller/uninstaller_entry.h"

int quorvel::win32::RunProgram() { return quorvel::RunUninstaller(); }
