// Builder: running the signing command. The file is checked afterwards:
// a tool that wrote an error page or truncated the file would otherwise
// give an installer that no longer starts.
#include "sign_command.h"

#include "local_files.h"
#include "pe_image.h"

namespace quorvel::pack {
namespace {

constexpr const char* kFileMark = "%1";

// The command's output under its line, indented; the caller ends the message.
std::string Indented(std::string output) {
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (output.empty()) return "  (it printed nothing)";
  std::string text = "  ";
  for (char c : output) text += c == '\n' ? std::string("\n  ") : std::string(1, c);
  return text;
}

}  // namespace

bool NamesTheFile(const std::string& command) { return command.find(kFileMark) != std::string::npos; }

std::string SignCommandLine(const std::string& command, const std::string& path) {
  const std::string quoted = QuoteForShell(path);
  std::string line;
  for (size_t at = 0; at < command.size();) {
    if (command.compare(at, 2, kFileMark) == 0) {
      line += quoted;
      at += 2;
    } else {
      line += command[at++];
    }
  }
  return line;
}

bool SignFile(const std::string& command, const std::string& path, const std::string& what,
              std::string* error) {
  const std::string line = SignCommandLine(command, path);
  std::string output;
  int exitCode = 0;
  if (!RunShellCommand(line, &output, &exitCode, error)) {
    *error = "--sign: " + *error;
    return false;
  }
  if (exitCode != 0) {
    *error = "--sign failed on " + what + " with exit code " + std::to_string(exitCode) + ": " +
             line + "\n" + Indented(output);
    return false;
  }
  std::string why;
  std::unique_ptr<EntryBytes> signedFile = MapFile(path, &why);
  pe::PeLayout layout;
  if (signedFile) {
    const BlockInput bytes = signedFile->Input();
    if (pe::ReadPeLayout(bytes.data, bytes.size, &layout, &why)) return true;
  }
  *error = "--sign damaged " + what + ": " + why + ": " + line + "\n" + Indented(output);
  return false;
}

}  // namespace quorvel::pack
