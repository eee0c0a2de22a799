// The setup stub's program: the installer's run, between the process's
// preparation and its end (stub_runtime.cpp).
#include "driver/entry.h"
#include "platform/win32/stub_entry.h"

int quorvel::win32::RunProgram() { return quorvel::RunSetup(); }
