// Setup driver: the program's start-up and the end of every run. Returns
// the process exit code.
#pragma once

namespace quorvel {

int RunSetup();
// Deletes the files directly inside ExtractDir, then the folder.
void RemoveExtractDir();

}  // namespace quorvel
