// Builder: the init command. Writes a product folder to start from: a
// commented setup.ini with the common keys, files/ with a placeholder, and an
// English licence and readme to replace. build takes it as it is.
#pragma once
#include <string>

#include "console.h"

namespace quorvel::pack {

// 0 when the folder was written; 1 when DIR exists and is not empty, or a
// file could not be written.
int RunInit(const std::string& productDir, Console& console);

// The description that init writes, for a product named `title` with the
// identity `guid` (in braces).
std::string StarterDescription(const std::string& title, const std::string& guid);

}  // namespace quorvel::pack
