// Text: the one rule for relative paths that Windows cannot hold as
// written. The builder refuses such names, the extraction does not write
// them and the uninstaller does not delete them. Plain strings in the
// installer's code page; no Windows calls.
#pragma once
#include <string>

namespace quorvel {

// Why Windows cannot hold `relativePath` (names separated by "\", or by
// "/", which Windows reads the same way; a folder's path may end with one)
// as written, in a few words a user understands; nullptr when it can.
// Refused: empty paths and names, roots, drives and network paths, "..",
// ":" (a stream), wildcards, <>"| and control characters, names that end
// in a dot or a blank (Windows drops them, so two names could meet), and
// the device names CON, PRN, AUX, NUL, COM1-9 and LPT1-9, also with an
// extension, in any letter case.
const char* WindowsPathProblem(const std::string& relativePath);

}  // namespace quorvel
