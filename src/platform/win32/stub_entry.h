// The entry point that the setup stub and Uninstall.exe share
// (stub_runtime.cpp), in place of the C runtime's start-up: each executable
// defines only what it runs.
#pragma once

namespace quorvel::win32 {
// The program's run between PrepareProcess and EndProcess; its result is the
// exit code.
int RunProgram();
}  // namespace quorvel::win32
