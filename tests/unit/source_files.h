// Tests, both targets: files of the source tree (the shipped language files,
// the sample product) as paths that the platform layer opens, and as bytes.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

namespace quorvel::test {

// A file of the build machine as the platform layer names it: under Wine
// the Unix root is drive Z:.
inline std::string HostPath(std::string path) {
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  path = "Z:" + path;
#endif
  return path;
}

inline std::string SourcePath(const std::string& relative) {
  return HostPath(QUORVEL_SOURCE_DIR "/" + relative);
}

inline std::string SourceBytes(const std::string& relative) {
  std::ifstream in(QUORVEL_SOURCE_DIR "/" + relative, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace quorvel::test
