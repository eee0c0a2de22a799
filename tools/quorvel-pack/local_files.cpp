// Builder: the parts of the seam that the standard library covers on every
// system.
#include "local_files.h"

#include <filesystem>
#include <system_error>

namespace quorvel::pack {

bool MakeFolders(const std::string& path, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(path, code);
  if (code || !std::filesystem::is_directory(path)) {
    *error = "cannot create the folder " + path + (code ? ": " + code.message() : "");
    return false;
  }
  return true;
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorvel::pack
