// Builder: the commands that read packs: list, verify and extract. FILE is an
// installer (the outer pack behind the stub, also when an Authenticode
// signature follows it) or a bare pack such as setup.pck, written by this
// tool or any other that keeps the format.
#pragma once
#include <string>

#include "console.h"

namespace quorvel::pack {

// Each returns 0 on success and 1 with a message on `console` otherwise.
// Names are shown and written in UTF-8, converted from `codePage`.
int RunList(const std::string& file, unsigned codePage, Console& console);
// Sound means: the trailer, the directory and every block decode and check;
// for an installer also setup.pck inside it. Names every damaged entry.
int RunVerify(const std::string& file, Console& console);
// Extracts as the installer does (no-copy list, folders, times) into
// `targetDir`, which is created when missing; names every entry that could
// not be extracted. A name that `codePage` cannot show stops it before
// anything is written.
int RunExtract(const std::string& file, const std::string& targetDir,
               const std::string& noCopyList, unsigned codePage, Console& console);

}  // namespace quorvel::pack
