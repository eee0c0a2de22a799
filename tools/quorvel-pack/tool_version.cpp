// Builder: the version text. The stub and Uninstall.exe are found as build
// finds them (tool_environment.h), so the text names what a build without
// options would pack.
#include "tool_version.h"

#include <cstdint>
#include <string>
#include <vector>

#include "local_files.h"
#include "pack_tool.h"
#include "sha256.h"

namespace quorvel::pack {
namespace {

// Twelve hex digits tell builds apart; the whole digest only adds noise.
constexpr size_t kShortHashDigits = 12;

// "LABEL: PATH, N bytes, SHA-256 0123456789ab", or why there is none.
std::string FoundFileLine(const std::string& label, const std::string& path) {
  if (path.empty()) return label + ": not found\n";
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, &bytes, &error)) return label + ": " + error + "\n";
  return label + ": " + path + ", " + std::to_string(bytes.size()) + " bytes, SHA-256 " +
         Sha256Hex(bytes.data(), bytes.size()).substr(0, kShortHashDigits) + "\n";
}

}  // namespace

int RunVersion(const ToolEnvironment& environment, Console& console) {
  const std::string stub = ResolveStubPath("", environment);
  console.Out(std::string("quorvel-pack ") + kToolVersion + "\n" +
              "Copyright (c) 2027 the Quorvel developers\n"
              "Licence: zlib (see LICENSE; it asks no notice in the installers built)\n" +
              FoundFileLine("stub", stub) +
              FoundFileLine("Uninstall.exe", ResolveUninstallerPath("", stub, environment)));
  return kExitOk;
}

}  // namespace quorvel::pack
