// Builder: --sign COMMAND, the packager's own signing tool, run on the
// Uninstall.exe that goes into setup.pck and on the finished installer. The
// command signs the file named by %1 in place.
#pragma once
#include <string>

namespace quorvel::pack {

// `command` names the file it signs: it holds "%1".
bool NamesTheFile(const std::string& command);

// `command` with every "%1" replaced by `path`, quoted for the shell.
std::string SignCommandLine(const std::string& command, const std::string& path);

// Runs the command on `path`. False with a message that holds the
// command's output when it cannot start, exits non-zero, or leaves a file
// that is no longer a Windows program. `what` names the file in messages.
bool SignFile(const std::string& command, const std::string& path, const std::string& what,
              std::string* error);

}  // namespace quorvel::pack
