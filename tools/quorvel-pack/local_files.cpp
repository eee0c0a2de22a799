// Builder: plain POSIX file access for the tool's own inputs and outputs.
#include "local_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::pack {
namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= size_t(written);
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = SystemError("cannot read", path);
    return false;
  }
  data->clear();
  uint8_t buffer[1 << 16];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = SystemError("cannot read", path);
      close(fd);
      return false;
    }
    if (got == 0) break;
    data->insert(data->end(), buffer, buffer + got);
  }
  close(fd);
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::vector<ByteSpan>& parts,
                         std::string* error) {
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    *error = SystemError("cannot create a file beside", path);
    return false;
  }
  bool ok = true;
  for (const ByteSpan& part : parts) ok = ok && WriteAll(fd, part.data, part.size);
  // mkstemp makes the file private; the output is an ordinary file.
  mode_t mask = umask(0);
  umask(mask);
  ok = ok && fchmod(fd, 0666 & ~mask) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    *error = SystemError("cannot write", temporary);
  } else if (rename(temporary.c_str(), path.c_str()) != 0) {
    *error = SystemError("cannot rename the output to", path);
    ok = false;
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool MakeFolders(const std::string& path, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(path, code);
  if (code || !std::filesystem::is_directory(path)) {
    *error = "cannot create the folder " + path + (code ? ": " + code.message() : "");
    return false;
  }
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string AbsolutePath(const std::string& path) {
  std::string folder = ".", name = path;
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return std::string();
  std::string absolute = resolved;
  if (name.empty() || name == ".") return absolute;
  if (absolute != "/") absolute += "/";
  return absolute + name;
}

TemporaryFolder::TemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/quorvel-pack-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorvel::pack

