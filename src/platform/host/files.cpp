// Host platform layer, files and folders: POSIX calls on the mapped host
// path with the Windows behaviour the installer relies on (FindFirstFile
// existence, one-level CreateDirectory, read-only files that DeleteFile
// and CreateFile and MoveFileEx refuse for writing, files held in use).
// Names are case-sensitive here, unlike on Windows; share modes are not
// simulated beyond the held files. Linux keeps no creation time, so a side
// table does.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/host/host_state.h"

namespace quorvel {
namespace {

// Carries out the file calls on the host's file system and adds the Windows refusals that POSIX
// does not make itself. A path arrives in Windows form and goes through host::HostPath before a
// system call; held files and creation times are kept under that mapped path. OpenFile and
// OpenDeleteOnClose hand out a heap-allocated HostFile as an opaque handle, the transfer calls
// cast it back, and CloseFile frees it. One shared FileState carries the settings that tests make
// beforehand, such as failing opens or a write budget, and ResetFiles clears them between tests.
struct HostFile {
  int fd;
  std::string hostPath;
  bool deleteOnClose = false;
};

// failingOpens holds pieces of paths as the caller spells them, while heldFiles and creationTimes
// hold mapped paths, so the two kinds must not be mixed. A writeBudget of UINT64_MAX means no
// limit and is not counted down.
struct FileState {
  std::map<std::string, uint64_t> creationTimes;  // by host path
  std::vector<std::string> failingOpens;
  std::vector<std::string> heldFiles;  // host paths
  std::vector<host::RestartOperation> restartOperations;
  bool failRestartOperations = false;
  uint64_t writeBudget = UINT64_MAX;  // bytes until writes fail (disk full)
  int openHandles = 0;
};

FileState& State() {
  static FileState state;
  return state;
}

// The pack reader writes files on several threads, as Windows allows: the
// simulation's shared tables are changed under one lock.
std::unique_lock<std::recursive_mutex> Locked() {
  static std::recursive_mutex mutex;
  return std::unique_lock<std::recursive_mutex>(mutex);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Keeps at least one character, so a lone separator survives: "C:\app\\" becomes "C:\app", "C:\"
// becomes "C:" and "\" stays.
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

bool StatOf(const std::string& path, struct stat* info) {
  return stat(host::HostPath(path).c_str(), info) == 0;
}

// FindFirstFile-style match: "*" any run, "?" one character; a pattern that
// ends in ".*" also matches the name without an extension ("*.*" is "*").
bool WildcardMatches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  // The star tries each possible run, starting with the empty one and ending with the whole rest
  // of the name, and gives up once the terminator itself has been tried.
  if (*pattern == '*') {
    for (const char* rest = name;; ++rest) {
      if (WildcardMatches(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  // The name is used up here. For "*.*" against "setup" the star runs to the end of the name, and
  // the ".*" that is left over is accepted; a "?" that is left over is not.
  if (*name == '\0') return pattern[0] == '.' && pattern[1] == '*' && pattern[2] == '\0';
  if (*pattern != '?' && *pattern != *name) return false;
  return WildcardMatches(pattern + 1, name + 1);
}

// Expects the folder already cut off before its separator, as FindEntryExists passes it: "C:" for
// the search "C:\*.*".
bool IsDriveRoot(const std::string& folder) {
  return folder.size() == 2 && folder[1] == ':';
}

bool IsHeld(const std::string& hostPath) {
  const auto lock = Locked();
  const std::vector<std::string>& held = State().heldFiles;
  return std::find(held.begin(), held.end(), hostPath) != held.end();
}

// The host's tests run as root, whom the file system lets write anything:
// Windows' read-only attribute is the owner's missing write bit.
bool IsReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

}  // namespace

namespace host {

void FailFileOpensContaining(const std::string& text) {
  const auto lock = Locked();
  State().failingOpens.push_back(text);
}
void FailWritesAfterBytes(uint64_t bytes) {
  const auto lock = Locked();
  State().writeBudget = bytes;
}
int OpenFileHandles() {
  const auto lock = Locked();
  return State().openHandles;
}
void HoldFileInUse(const std::string& windowsPath) {
  const auto lock = Locked();
  State().heldFiles.push_back(HostPath(windowsPath));
}
void ReleaseFilesInUse() {
  const auto lock = Locked();
  State().heldFiles.clear();
}
const std::vector<RestartOperation>& RestartOperations() {
  const auto lock = Locked();
  return State().restartOperations;
}
void FailRestartOperations(bool fail) {
  const auto lock = Locked();
  State().failRestartOperations = fail;
}

namespace detail {
void ResetFiles() {
  const auto lock = Locked();
  // Handles still open keep working; only the simulation's settings go.
  int open = State().openHandles;
  State() = FileState();
  State().openHandles = open;
}
}  // namespace detail
}  // namespace host

namespace platform {

FileHandle OpenFile(const std::string& path, FileAccess access) {
  const auto lock = Locked();
  for (const std::string& text : State().failingOpens) {
    if (path.find(text) != std::string::npos) return nullptr;
  }
  int flags = 0;
  switch (access) {
    case FileAccess::Read: flags = O_RDONLY; break;
    case FileAccess::ReadWrite: flags = O_RDWR; break;
    case FileAccess::ReadWriteCreate: flags = O_RDWR | O_CREAT; break;
    case FileAccess::CreateAlways: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case FileAccess::CreateNew: flags = O_WRONLY | O_CREAT | O_EXCL; break;
  }
  std::string hostPath = host::HostPath(path);
  struct stat before;
  bool existed = stat(hostPath.c_str(), &before) == 0;
  // CreateFileA refuses folders (without backup semantics), and writing to
  // a read-only file or to one that a program holds.
  if (existed && !S_ISREG(before.st_mode)) return nullptr;
  if (existed && access != FileAccess::Read && (IsReadOnly(before) || IsHeld(hostPath))) {
    return nullptr;
  }
  int fd = open(hostPath.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  if (!existed) State().creationTimes[hostPath] = host::detail::CurrentFileTime();
  ++State().openHandles;
  return new HostFile{fd, hostPath};
}

void CloseFile(FileHandle file) {
  const auto lock = Locked();
  if (file == nullptr) return;
  auto* hostFile = static_cast<HostFile*>(file);
  if (hostFile->fd >= 0) close(hostFile->fd);
  // No program runs from the file here: the last handle is this one.
  if (hostFile->deleteOnClose) unlink(hostFile->hostPath.c_str());
  delete hostFile;
  --State().openHandles;
}

bool FileSizeOf(FileHandle file, uint64_t* size) {
  struct stat info;
  if (file == nullptr || fstat(static_cast<HostFile*>(file)->fd, &info) != 0) return false;
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool SeekFile(FileHandle file, uint64_t offset) {
  return file != nullptr &&
         lseek(static_cast<HostFile*>(file)->fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

// Loops because read may deliver less than asked. The end of the file before `size` bytes gives
// false, with the bytes read so far already in the buffer; a size of 0 succeeds without reading.
bool ReadExact(FileHandle file, void* buffer, uint32_t size) {
  if (file == nullptr) return false;
  auto* out = static_cast<char*>(buffer);
  uint32_t done = 0;
  while (done < size) {
    ssize_t got = read(static_cast<HostFile*>(file)->fd, out + done, size - done);
    // A signal interrupted the call before any byte arrived, so it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<uint32_t>(got);
  }
  return true;
}

bool WriteExact(FileHandle file, const void* data, uint32_t size) {
  const auto lock = Locked();
  if (file == nullptr) return false;
  FileState& state = State();
  uint32_t allowed = size;
  if (state.writeBudget != UINT64_MAX) {
    allowed = static_cast<uint32_t>(std::min<uint64_t>(size, state.writeBudget));
    state.writeBudget -= allowed;
  }
  const auto* in = static_cast<const char*>(data);
  uint32_t done = 0;
  while (done < allowed) {
    ssize_t put = write(static_cast<HostFile*>(file)->fd, in + done, allowed - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<uint32_t>(put);
  }
  return done == size;
}

bool TruncateAtPosition(FileHandle file) {
  if (file == nullptr) return false;
  int fd = static_cast<HostFile*>(file)->fd;
  // Moving by 0 from the current position changes nothing and returns that position, which becomes
  // the new file size.
  off_t position = lseek(fd, 0, SEEK_CUR);
  return position >= 0 && ftruncate(fd, position) == 0;
}

bool SetFileTimes(FileHandle file, uint64_t creationTime, uint64_t lastWriteTime) {
  const auto lock = Locked();
  if (file == nullptr) return false;
  auto* hostFile = static_cast<HostFile*>(file);
  int64_t seconds, nanoseconds;
  host::detail::UnixFromFileTime(lastWriteTime, &seconds, &nanoseconds);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the last-access time is left alone
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(nanoseconds);
  if (futimens(hostFile->fd, times) != 0) return false;
  State().creationTimes[hostFile->hostPath] = creationTime;
  return true;
}

bool GetFileTimes(const std::string& path, uint64_t* creationTime, uint64_t* lastWriteTime) {
  const auto lock = Locked();
  struct stat info;
  if (!StatOf(path, &info)) return false;
  *lastWriteTime = host::detail::FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  auto known = State().creationTimes.find(host::HostPath(path));
  *creationTime = known != State().creationTimes.end() ? known->second : *lastWriteTime;
  return true;
}

bool FindEntryExists(const std::string& path) {
  // FindFirstFileA finds nothing for a name that ends in a separator.
  if (path.empty() || IsSeparator(path.back())) return false;
  size_t cut = path.find_last_of("\\/");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // Without wildcards one stat answers the question. Otherwise the folder is listed and the last
  // part is the pattern: "C:\app\*.dll" searches "C:\app" for "*.dll".
  if (name.find_first_of("*?") == std::string::npos) {
    struct stat info;
    return StatOf(path, &info);
  }
  // A name without a folder is searched in "."; a pattern directly after a leading separator
  // leaves an empty folder, which becomes "/" below.
  std::string folder = cut == std::string::npos ? "." : path.substr(0, cut);
  DIR* dir = opendir(host::HostPath(folder.empty() ? "/" : folder).c_str());
  if (dir == nullptr) return false;
  bool skipDots = IsDriveRoot(folder);  // a drive's root has no "." or ".."
  bool found = false;
  while (!found) {
    dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    std::string entryName = entry->d_name;
    // In other folders the dots do take part, so "*.*" finds an entry even in an empty subfolder.
    if (skipDots && (entryName == "." || entryName == "..")) continue;
    found = WildcardMatches(name.c_str(), entryName.c_str());
  }
  closedir(dir);
  return found;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return StatOf(path, &info) && S_ISDIR(info.st_mode);
}

bool CreateOneFolder(const std::string& path) {
  // Fails when the parent is missing or the name already exists.
  return mkdir(host::HostPath(WithoutTrailingSeparators(path)).c_str(), 0755) == 0;
}

bool MakeSureFolderPathExists(const std::string& pathWithBackslash) {
  // Everything after the last separator is a file name and not created.
  size_t cut = pathWithBackslash.find_last_of("\\/");
  if (cut == std::string::npos) return false;
  std::string hostFolder = host::HostPath(pathWithBackslash.substr(0, cut + 1));
  // Makes each prefix that ends before a slash, then the whole path. For a host folder "/t/c/app/"
  // these are "/t", "/t/c", "/t/c/app" and once more the full string. Starting at 1 skips the
  // leading slash, which would give an empty prefix.
  for (size_t at = 1; at <= hostFolder.size(); ++at) {
    if (at < hostFolder.size() && hostFolder[at] != '/') continue;
    std::string prefix = hostFolder.substr(0, at);
    // EEXIST is expected for the upper folders, but a plain file of that name gives it as well,
    // hence the folder check after the loop.
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  return stat(hostFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool DeleteOneFile(const std::string& path) {
  const auto lock = Locked();
  struct stat info;
  // DeleteFileA refuses folders, read-only files and files held open.
  std::string hostPath = host::HostPath(path);
  if (!StatOf(path, &info) || S_ISDIR(info.st_mode) || IsReadOnly(info) || IsHeld(hostPath)) {
    return false;
  }
  if (unlink(hostPath.c_str()) != 0) return false;
  State().creationTimes.erase(hostPath);
  return true;
}

bool RemoveEmptyFolder(const std::string& path) {
  return rmdir(host::HostPath(WithoutTrailingSeparators(path)).c_str()) == 0;
}

namespace {

// Serves both listings; `folders` picks the kind. A folder that cannot be opened gives an empty
// list, the same as an empty folder. Since stat follows links, a link counts as what it points to,
// and a broken one is skipped.
std::vector<std::string> NamesInFolder(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  std::string hostFolder = host::HostPath(WithoutTrailingSeparators(folder));
  DIR* dir = opendir(hostFolder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    struct stat info;
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || stat((hostFolder + "/" + name).c_str(), &info) != 0) continue;
    if (folders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());  // readdir order is arbitrary
  return names;
}

}  // namespace

std::vector<std::string> FilesInFolder(const std::string& folder) { return NamesInFolder(folder, false); }

std::vector<std::string> FoldersInFolder(const std::string& folder) { return NamesInFolder(folder, true); }

bool CopyOneFile(const std::string& from, const std::string& to, bool failIfExists) {
  struct stat source;
  if (!StatOf(from, &source) || !S_ISREG(source.st_mode)) return false;
  if (failIfExists && FindEntryExists(to)) return false;
  FileHandle in = OpenFile(from, FileAccess::Read);
  // The target is opened only once the source is open, because CreateAlways empties an existing
  // target at once.
  FileHandle out = in != nullptr ? OpenFile(to, FileAccess::CreateAlways) : nullptr;
  bool ok = out != nullptr;
  std::vector<char> buffer(1 << 16);
  // Copies in pieces of at most 65536 bytes: 150000 bytes go as 65536, 65536 and 18928. An empty
  // source skips the loop and still gives an empty copy.
  for (uint64_t left = static_cast<uint64_t>(source.st_size); ok && left > 0;) {
    uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(left, buffer.size()));
    ok = ReadExact(in, buffer.data(), chunk) && WriteExact(out, buffer.data(), chunk);
    left -= chunk;
  }
  // CopyFileA keeps the last-write time; the copy is created now.
  uint64_t created = host::detail::CurrentFileTime();
  // Must follow the last write, since each write sets the last-write time to the present.
  ok = ok && SetFileTimes(out, created,
                          host::detail::FileTimeFromUnix(source.st_mtim.tv_sec,
                                                         source.st_mtim.tv_nsec));
  CloseFile(out);
  CloseFile(in);
  // Removes a partial copy, but only when this call opened the target; one that OpenFile refused
  // is left alone.
  if (!ok && out != nullptr) unlink(host::HostPath(to).c_str());
  return ok;
}

ReplaceOutcome ReplaceTargetFile(const std::string& temporary, const std::string& target) {
  const auto lock = Locked();
  struct stat from, to;
  if (!StatOf(temporary, &from) || !S_ISREG(from.st_mode) || IsHeld(host::HostPath(temporary))) {
    return ReplaceOutcome::Refused;
  }
  const std::string hostTarget = host::HostPath(target);
  if (StatOf(target, &to)) {
    if (!S_ISREG(to.st_mode) || IsReadOnly(to)) return ReplaceOutcome::Refused;
    if (IsHeld(hostTarget)) return ReplaceOutcome::InUse;
  }
  const std::string hostTemporary = host::HostPath(temporary);
  if (rename(hostTemporary.c_str(), hostTarget.c_str()) != 0) return ReplaceOutcome::Refused;
  auto& creationTimes = State().creationTimes;
  auto known = creationTimes.find(hostTemporary);
  if (known != creationTimes.end()) {
    creationTimes[hostTarget] = known->second;
    creationTimes.erase(hostTemporary);
  }
  return ReplaceOutcome::Replaced;
}

bool ReplaceTargetFileAtRestart(const std::string& temporary, const std::string& target) {
  const auto lock = Locked();
  if (State().failRestartOperations) return false;
  State().restartOperations.push_back({temporary, target});
  return true;
}

bool DeleteFileAtRestart(const std::string& path) {
  const auto lock = Locked();
  if (State().failRestartOperations) return false;
  State().restartOperations.push_back({path, ""});
  return true;
}

FileHandle OpenDeleteOnClose(const std::string& path) {
  const auto lock = Locked();
  struct stat info;
  if (!StatOf(path, &info)) return nullptr;
  ++State().openHandles;
  return new HostFile{-1, host::HostPath(path), true};
}

}  // namespace platform
}  // namespace quorvel
