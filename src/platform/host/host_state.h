// Host platform layer, internal: the pieces of the simulated Windows that
// more than one area file needs (path mapping, the FILETIME clock, and the
// reset hooks that ResetSandbox calls). Not seen above the platform layer.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel::host::detail {

// Windows FILETIME (100 ns since 1601) from Unix seconds and nanoseconds.
uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
void UnixFromFileTime(uint64_t fileTime, int64_t* seconds, int64_t* nanoseconds);
uint64_t CurrentFileTime();

// Each area clears its own simulated state.
void ResetFiles();
void ResetRegistry();
void ResetShell();
void ResetProcesses();
void ResetSystem();
void ResetUi();
void ResetForms();
void ResetPictures();
void ResetLibraries();
void ResetScripting();
void ResetVersionInfo();

// ASCII lower case, for the names Windows compares without regard to case.
std::string FoldCase(const std::string& text);

}  // namespace quorvel::host::detail
