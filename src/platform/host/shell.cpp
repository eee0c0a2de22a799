// Host platform layer, shell: fixed special folders of a simulated user
// "user", the Windows and System folders, shell links kept as small text
// files at the link path (so that the file exists where Windows puts it),
// and a counter for the restart question.
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/shell.h"

namespace quorvel {
namespace {

// Stands in for the Windows shell with one static state that the calls below share. Folder lookups
// read a fixed table unless the test has removed the id, and folder browsing is recorded and
// answered from a queue. Links travel through the platform's file calls: SaveShellLink writes the
// text LinkText builds, and LoadShellLink hands it to ParseLinkText, so both must agree on the
// format. ResetShell replaces the whole state, so removed folders, queued answers and recorded
// calls do not carry over into the next test.
struct ShellState {
  std::set<int> removedFolders;
  int restartPrompts = 0;
  std::deque<std::string> browseAnswers;
  std::vector<host::BrowseCall> browseCalls;
};

ShellState& State() {
  static ShellState state;
  return state;
}

const char kLinkMagic[] = "QuorvelHostLink";

// One "Name=value" line per property; link texts hold no line breaks.
std::string LinkText(const platform::ShellLinkData& link) {
  // The link's own path is left out; LoadShellLink puts it back from the path it was asked to
  // read.
  return std::string(kLinkMagic) + "\n" +
         "Target=" + link.target + "\n" +
         "Arguments=" + link.arguments + "\n" +
         "WorkingFolder=" + link.workingFolder + "\n" +
         "Description=" + link.description + "\n" +
         "ShowCommand=" + std::to_string(link.showCommand) + "\n" +
         "Hotkey=" + std::to_string(link.hotkey) + "\n" +
         "IconFile=" + link.iconFile + "\n" +
         "IconIndex=" + std::to_string(link.iconIndex) + "\n";
}

// A number written by LinkText; false for anything else.
bool ParseNumber(const std::string& text, int* number) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test: strtol stops at once on the terminating zero, so "" would pass
  // as 0. For "12x" `end` points at the x and the text is refused.
  if (text.empty() || *end != '\0') return false;
  *number = static_cast<int>(value);
  return true;
}

// Splits the text into lines, checks the first against the magic, collects the rest by name and
// then fills the link. The text fields are set before the numbers are checked, so on false the
// link may be partly filled; pass one that can be thrown away.
bool ParseLinkText(const std::string& text, platform::ShellLinkData* link) {
  std::map<std::string, std::string> fields;
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // Each line must end in a line break, the last included, so text cut off in the middle of a
    // line is refused.
    if (end == std::string::npos) return false;
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (first) {
      if (line != kLinkMagic) return false;
      first = false;
      continue;
    }
    // The first equals sign ends the name, so a value may hold more of them: "Arguments=/a=b"
    // gives "Arguments" and "/a=b".
    size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  // `first` is still true when the text was empty. The 8 is the number of properties LinkText
  // writes; a property added there must be counted and read here too, or saved links no longer
  // load.
  if (first || fields.size() != 8) return false;
  link->target = fields["Target"];
  link->arguments = fields["Arguments"];
  link->workingFolder = fields["WorkingFolder"];
  link->description = fields["Description"];
  link->iconFile = fields["IconFile"];
  return ParseNumber(fields["ShowCommand"], &link->showCommand) &&
         ParseNumber(fields["Hotkey"], &link->hotkey) &&
         ParseNumber(fields["IconIndex"], &link->iconIndex);
}

}  // namespace

namespace host {

// The number is compared with the ShellFolderId value cast to int in ShellFolderPath; the folder
// on disk stays.
void RemoveShellFolder(int csidl) { State().removedFolders.insert(csidl); }
int RestartPrompts() { return State().restartPrompts; }

namespace detail {
void ResetShell() { State() = ShellState(); }
}  // namespace detail

void QueueBrowseAnswer(const std::string& folder) { State().browseAnswers.push_back(folder); }
const std::vector<BrowseCall>& BrowseCalls() { return State().browseCalls; }
}  // namespace host

namespace platform {

bool ShellFolderPath(ShellFolderId id, std::string* path) {
  // SHGetPathFromIDListA gives the folder without a trailing backslash.
  static const std::map<ShellFolderId, std::string> kFolders = {
      {ShellFolderId::Desktop, "C:\\Users\\user\\Desktop"},
      {ShellFolderId::Programs,
       "C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
      {ShellFolderId::Personal, "C:\\Users\\user\\Documents"},
      {ShellFolderId::Startup,
       "C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
      {ShellFolderId::Fonts, "C:\\WINDOWS\\Fonts"},
      {ShellFolderId::CommonPrograms, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {ShellFolderId::AppData, "C:\\Users\\user\\AppData\\Roaming"},
  };
  auto found = kFolders.find(id);
  // An id outside the table and a removed one fail alike, and `path` keeps its old value.
  if (found == kFolders.end() || State().removedFolders.count(static_cast<int>(id)) != 0) {
    return false;
  }
  *path = found->second;
  return true;
}

bool WindowsFolderPath(std::string* path) {
  *path = "C:\\WINDOWS";
  return true;
}

bool SystemFolderPath(std::string* path) {
  *path = "C:\\WINDOWS\\system32";
  return true;
}

bool SaveShellLink(const ShellLinkData& link) {
  FileHandle file = OpenFile(link.linkFile, FileAccess::CreateAlways);
  if (file == nullptr) return false;
  std::string text = LinkText(link);
  bool written = WriteExact(file, text.data(), static_cast<uint32_t>(text.size()));
  CloseFile(file);
  // Runs after the handle is closed, so that a failed write does not leave a partial link behind
  // to be taken for a real one.
  if (!written) DeleteOneFile(link.linkFile);
  return written;
}

bool LoadShellLink(const std::string& path, ShellLinkData* link) {
  FileHandle file = OpenFile(path, FileAccess::Read);
  if (file == nullptr) return false;
  uint64_t size = 0;
  std::string text;
  // Files of 1 MiB (1048576 bytes) or more are refused before the buffer is sized, which also
  // keeps the size within the 32 bits ReadExact is given.
  bool read = FileSizeOf(file, &size) && size < (1u << 20);
  if (read) {
    text.resize(static_cast<size_t>(size));
    read = ReadExact(file, text.data(), static_cast<uint32_t>(size));
  }
  CloseFile(file);
  // Parsing goes into a local link, so the caller's one stays unchanged when reading or parsing
  // fails.
  ShellLinkData loaded;
  if (!read || !ParseLinkText(text, &loaded)) return false;
  loaded.linkFile = path;
  *link = loaded;
  return true;
}

void PromptForRestart() { ++State().restartPrompts; }

bool BrowseForFolder(FormHandle owner, const std::string& title, const std::string& startFolder,
                     std::string* folder) {
  ShellState& state = State();
  // Recorded before the queue is looked at, so a call without an answer shows up in BrowseCalls
  // too.
  state.browseCalls.push_back(host::BrowseCall{owner, title, startFolder});
  if (state.browseAnswers.empty()) return false;
  *folder = state.browseAnswers.front();
  state.browseAnswers.pop_front();
  // A queued empty string acts as a cancelled dialog: it is used up and `folder` becomes empty,
  // but the result is false. With no answer queued, `folder` is left alone.
  return !folder->empty();
}

}  // namespace platform
}  // namespace quorvel
