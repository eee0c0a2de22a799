// Host platform layer, the sandbox: maps drive paths ("C:\x") to folders
// below a root on the Linux file system and sets up a fresh simulated
// Windows (empty drives with the default folders, registry values) for
// each test.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/host/host_state.h"

namespace quorvel::host {
namespace {

// In the temporary folder ($TMPDIR, else /tmp), named after the process.
std::string DefaultRoot() {
  std::error_code ignored;
  std::string folder = std::filesystem::temp_directory_path(ignored).string();
  if (folder.empty()) folder = "/tmp";
  return folder + "/quorvel-host-" + std::to_string(getpid());
}

// Drive paths map below this root; before any ResetSandbox a folder of
// this process keeps them away from the real file system.
std::string& SandboxRoot() {
  static std::string root = DefaultRoot();
  return root;
}

bool IsDrivePath(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
         path[1] == ':' && (path.size() == 2 || path[2] == '\\' || path[2] == '/');
}

std::string Slashed(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);
  return 0;
}

// Only the drive folders go: whatever else lives below the root is not ours.
void RemoveDriveFolders(const std::string& root) {
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    std::string folder = root + "/" + drive;
    struct stat info;
    if (lstat(folder.c_str(), &info) == 0) nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
}

// The roots this process used, removed as it exits: each test runs in a
// process of its own (gtest_discover_tests), and one that fails still ends
// normally. A static object, so that this holds for every program that
// links the host layer; a child that a fork made leaves its parent's alone.
class RootsRemovedAtExit {
 public:
  RootsRemovedAtExit() : owner_(getpid()), roots_{DefaultRoot()} {}
  ~RootsRemovedAtExit() {
    if (getpid() != owner_) return;
    for (const std::string& root : roots_) {
      RemoveDriveFolders(root);
      rmdir(root.c_str());  // only when nothing else is left in it
    }
  }
  void Add(const std::string& root) {
    for (const std::string& known : roots_) {
      if (known == root) return;
    }
    roots_.push_back(root);
  }

 private:
  pid_t owner_;
  std::vector<std::string> roots_;
};
RootsRemovedAtExit rootsRemovedAtExit;

constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

}  // namespace

std::string HostPath(const std::string& windowsPath) {
  if (!IsDrivePath(windowsPath)) return Slashed(windowsPath);
  // Windows drive letters ignore case; the sandbox keeps one folder each.
  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0])));
  return SandboxRoot() + "/" + drive + Slashed(windowsPath.substr(2));
}

void ResetSandbox(const std::string& root) {
  SandboxRoot() = root;
  while (SandboxRoot().size() > 1 && SandboxRoot().back() == '/') SandboxRoot().pop_back();
  rootsRemovedAtExit.Add(SandboxRoot());
  RemoveDriveFolders(SandboxRoot());
  detail::ResetFiles();
  detail::ResetRegistry();
  detail::ResetShell();
  detail::ResetProcesses();
  detail::ResetSystem();
  detail::ResetUi();
  detail::ResetForms();
  detail::ResetPictures();
  detail::ResetLibraries();
  detail::ResetScripting();
  detail::ResetVersionInfo();

  static const char* const kFolders[] = {
      "C:\\WINDOWS\\system32\\",
      "C:\\WINDOWS\\Fonts\\",
      "C:\\TEMP\\",
      "C:\\Program Files\\Common Files\\",
      "C:\\Users\\user\\Desktop\\",
      "C:\\Users\\user\\Documents\\",
      "C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\",
      "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\",
  };
  for (const char* folder : kFolders) platform::MakeSureFolderPathExists(folder);

  const std::string versionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  SetRegistryValue(platform::RegRoot::LocalMachine, versionKey, "ProgramFilesDir",
                   platform::kRegSz, std::string("C:\\Program Files") + '\0');
  SetRegistryValue(platform::RegRoot::LocalMachine, versionKey, "CommonFilesDir",
                   platform::kRegSz, std::string("C:\\Program Files\\Common Files") + '\0');
}

namespace detail {

uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  return kUnixEpochAsFileTime + static_cast<uint64_t>(seconds) * 10000000ULL +
         static_cast<uint64_t>(nanoseconds / 100);
}

void UnixFromFileTime(uint64_t fileTime, int64_t* seconds, int64_t* nanoseconds) {
  // Times before 1970 are stored as negative Unix times.
  int64_t ticks = static_cast<int64_t>(fileTime - kUnixEpochAsFileTime);
  int64_t remainder = ticks % 10000000LL;
  int64_t whole = ticks / 10000000LL;
  if (remainder < 0) {
    remainder += 10000000LL;
    --whole;
  }
  *seconds = whole;
  *nanoseconds = remainder * 100;
}

uint64_t CurrentFileTime() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return FileTimeFromUnix(ns / 1000000000LL, ns % 1000000000LL);
}

std::string FoldCase(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace detail
}  // namespace quorvel::host
