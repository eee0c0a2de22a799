// Builder: the seam on Linux: POSIX file access for the tool's own inputs
// and outputs.
#include "local_files.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_time.h"
#include "mapped_bytes.h"

namespace quorvel::pack {
namespace {

// The reason comes from errno, so this has to run before another system call can overwrite it;
// ReadWholeFile builds its message before it closes the file.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// write may take fewer bytes than asked, so the loop moves on by what was accepted. A signal
// before any byte went out (EINTR) is retried; a count of zero is a failure, as the loop would
// otherwise spin without progress.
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

bool StatLocal(const std::string& path, LocalEntry* entry, std::string* error) {
  struct stat info;
  // lstat sees the link itself. For a link, the stat call below overwrites info with the target,
  // so kind, size and time describe what the link leads to.
  if (lstat(path.c_str(), &info) != 0) {
    *error = "cannot read " + path;
    return false;
  }
  entry->link = S_ISLNK(info.st_mode);
  if (entry->link && stat(path.c_str(), &info) != 0) {
    *error = "cannot read " + path + ": the link points nowhere";
    return false;
  }
  entry->kind = S_ISDIR(info.st_mode)   ? LocalEntry::Kind::Folder
                : S_ISREG(info.st_mode) ? LocalEntry::Kind::File
                                        : LocalEntry::Kind::Other;
  // st_size has no use for a folder or a device here, so they report 0.
  entry->size = entry->kind == LocalEntry::Kind::File ? uint64_t(info.st_size) : 0;
  entry->fileTime = FileTimeFromUnix(info.st_mtim.tv_sec, uint32_t(info.st_mtim.tv_nsec));
  return true;
}

bool ListLocalFolder(const std::string& folder, std::vector<std::string>* names,
                     std::string* error) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    *error = "cannot read the folder " + folder;
    return false;
  }
  // Cleared only once the folder is open, so a failed open leaves the caller's list alone. The
  // names keep the order readdir gives, which is not sorted.
  names->clear();
  while (dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  closedir(dir);
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ExecutableDir() {
  char buffer[4096];
  // readlink does not terminate the text, so the string below is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return ".";
  std::string path(buffer, size_t(length));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool PlatformFileNamesAreUtf8() { return true; }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = SystemError("cannot read", path);
    return false;
  }
  // A read error further down leaves the bytes read so far in data; the content counts only when
  // the result is true.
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

void Unmap(uint8_t* data, size_t size) { munmap(data, size); }

size_t MappingPageSize() { return size_t(sysconf(_SC_PAGESIZE)); }

void DropMappedPages(uint8_t* start, size_t size) { madvise(start, size, MADV_DONTNEED); }

std::unique_ptr<EntryBytes> MapFile(const std::string& path, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    *error = SystemError("cannot read", path);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  const size_t size = size_t(info.st_size);
  if (size == 0) {
    close(fd);
    return std::unique_ptr<EntryBytes>(new HeldBytes({}));
  }
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) *error = SystemError("cannot read", path);
  close(fd);
  if (data == MAP_FAILED) return nullptr;
  return MappedBytes(static_cast<uint8_t*>(data), size);
}

OutputFile::~OutputFile() {
  if (handle_ < 0) return;
  Close();
  unlink(temporary_.c_str());
}

void OutputFile::Close() {
  if (close(int(handle_)) != 0 && failure_.empty()) failure_ = SystemError("cannot write", temporary_);
  handle_ = -1;
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  temporary_ = path + ".XXXXXX";
  int fd = mkstemp(temporary_.data());
  if (fd < 0) {
    *error = SystemError("cannot create a file beside", path);
    return false;
  }
  handle_ = fd;
  return true;
}

bool OutputFile::Write(const uint8_t* data, size_t size) {
  if (handle_ < 0 || !failure_.empty()) return false;
  if (!WriteAll(int(handle_), data, size)) {
    failure_ = SystemError("cannot write", temporary_);
    return false;
  }
  written_ += size;
  return true;
}

bool OutputFile::Commit(std::string* error, const FinishStep& finish) {
  if (handle_ < 0) return false;
  // mkstemp makes the file private; the output is an ordinary file.
  mode_t mask = umask(0);
  umask(mask);
  if (failure_.empty() && fchmod(int(handle_), 0666 & ~mask) != 0) {
    failure_ = SystemError("cannot write", temporary_);
  }
  Close();
  if (failure_.empty() && finish) finish(temporary_, &failure_);
  if (failure_.empty() && rename(temporary_.c_str(), path_.c_str()) != 0) {
    failure_ = SystemError("cannot rename the output to", path_);
  }
  if (failure_.empty()) return true;
  unlink(temporary_.c_str());
  *error = failure_;
  return false;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the folder goes through realpath, which resolves links and ".." but needs an existing path.
// From /work, "out/setup.exe" becomes "/work/out/setup.exe" when out exists, whether or not
// setup.exe does. A link in the last component stays unresolved.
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
  // "dist/" and "dist/." mean the folder itself, so nothing is appended.
  if (name.empty() || name == ".") return absolute;
  if (absolute != "/") absolute += "/";
  return absolute + name;
}

bool RunShellCommand(const std::string& command, std::string* output, int* exitCode,
                     std::string* error) {
  output->clear();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    *error = std::string("cannot run /bin/sh: ") + std::strerror(spawned);
    return false;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output->append(buffer, size_t(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) {
    *error = std::string("cannot wait for /bin/sh: ") + std::strerror(errno);
    return false;
  }
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

std::string QuoteForShell(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// If mkdtemp fails, path_ stays empty: Ok() is then false and the destructor removes nothing.
TemporaryFolder::TemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/quorvel-pack-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}


}  // namespace quorvel::pack

