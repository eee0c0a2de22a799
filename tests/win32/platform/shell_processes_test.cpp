// Win32 platform layer tests, shell and processes: a shell link saved and
// loaded back with every property, special folders, mutexes, the process
// list and a started process's exit code.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/files.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "under_wine.h"

namespace quorvel::platform {
namespace {

// The tests run the platform layer against the real system: a link file in the temporary folder, a
// named mutex, and cmd.exe as a child process. Paths and program names go through Upper before
// they are compared, since Windows ignores their case and may hand back another spelling. The link
// file and the mutex carry the process id in their names, so test programs running side by side do
// not meet. The process tests wait for the child before they read its exit code, and close its
// handle last. In Upper the cast to unsigned char is needed because toupper is undefined for
// negative values other than EOF.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(Win32ShellTest, LinkRoundTripsEveryProperty) {
  std::string folder = TemporaryFolder();
  std::string system;
  ASSERT_TRUE(SystemFolderPath(&system));
  ShellLinkData link;
  link.target = system + "\\notepad.exe";
  link.linkFile = folder + "quorvel-link-" + std::to_string(GetCurrentProcessId()) + ".lnk";
  link.workingFolder = folder;
  // The quotes and the inner space show whether the arguments are stored as one unchanged text.
  link.arguments = "/a \"b c\"";
  link.showCommand = SW_SHOWMAXIMIZED;
  link.description = "Quorvel test link";
  // The key sits in the low byte and the modifiers in the high byte: 'Q' is 0x51, Control 2 and
  // Alt 4, which gives 0x0651.
  link.hotkey = MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);
  link.iconFile = system + "\\shell32.dll";
  link.iconIndex = 3;
  ASSERT_TRUE(SaveShellLink(link));
  ShellLinkData loaded;
  ASSERT_TRUE(LoadShellLink(link.linkFile, &loaded));
  // Wine's link object does not read the show command back (it reports 1),
  // so it is checked in the saved file: the header's field at offset 0x3C.
  uint32_t savedShowCommand = 0;
  FileHandle file = OpenFile(link.linkFile, FileAccess::Read);
  ASSERT_NE(file, nullptr);
  // An EXPECT and not an ASSERT, so that the file is still closed and deleted after a failed read.
  // If the seek fails, nothing is read and the value stays 0, which the comparison with
  // SW_SHOWMAXIMIZED (3) then reports.
  EXPECT_TRUE(SeekFile(file, 0x3C) && ReadExact(file, &savedShowCommand, 4));
  CloseFile(file);
  DeleteOneFile(link.linkFile);
  EXPECT_EQ(savedShowCommand, static_cast<uint32_t>(link.showCommand));
  EXPECT_EQ(Upper(loaded.target), Upper(link.target));
  EXPECT_EQ(loaded.linkFile, link.linkFile);
  EXPECT_EQ(Upper(loaded.workingFolder), Upper(link.workingFolder));
  EXPECT_EQ(loaded.arguments, link.arguments);
  if (!RunningUnderWine()) {
    EXPECT_EQ(loaded.showCommand, link.showCommand);
  }
  EXPECT_EQ(loaded.description, link.description);
  EXPECT_EQ(loaded.hotkey, link.hotkey);
  EXPECT_EQ(Upper(loaded.iconFile), Upper(link.iconFile));
  EXPECT_EQ(loaded.iconIndex, link.iconIndex);
}

// Saving must not create the folder on the way, so loading from the same path has to fail as well.
TEST(Win32ShellTest, LinkIntoAMissingFolderIsNotSaved) {
  ShellLinkData link;
  link.target = "C:\\x.exe";
  link.linkFile = TemporaryFolder() + "quorvel-no-such-folder\\x.lnk";
  EXPECT_FALSE(SaveShellLink(link));
  ShellLinkData loaded;
  EXPECT_FALSE(LoadShellLink(link.linkFile, &loaded));
}

TEST(Win32ShellTest, FoldersExistWithoutTrailingBackslash) {
  ShellFolderId ids[] = {ShellFolderId::Desktop, ShellFolderId::Programs,
                         ShellFolderId::AppData, ShellFolderId::CommonPrograms};
  for (ShellFolderId id : ids) {
    std::string path;
    ASSERT_TRUE(ShellFolderPath(id, &path)) << static_cast<int>(id);
    EXPECT_NE(path.back(), '\\') << path;
    EXPECT_TRUE(IsFolder(path)) << path;
  }
  std::string windows, system;
  ASSERT_TRUE(WindowsFolderPath(&windows));
  ASSERT_TRUE(SystemFolderPath(&system));
  // rfind with position 0 tries only the start of the text, so this means "begins with". The added
  // backslash keeps a sibling such as C:\WINDOWS2 from matching C:\WINDOWS.
  EXPECT_EQ(Upper(system).rfind(Upper(windows) + "\\", 0), 0u) << system;
}

TEST(Win32ProcessesTest, MutexExistsOnlyWhileSomeoneHoldsIt) {
  std::string name = "QuorvelTestMutex" + std::to_string(GetCurrentProcessId());
  EXPECT_FALSE(NamedMutexAlreadyExists(name));
  EXPECT_FALSE(NamedMutexAlreadyExists(name));  // the check itself keeps nothing
  // FALSE leaves the mutex unowned: it exists as long as a handle to it is open, whoever owns it.
  // Closing this only handle therefore makes the name free again.
  HANDLE held = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(NamedMutexAlreadyExists(name));
  CloseHandle(held);
  EXPECT_FALSE(NamedMutexAlreadyExists(name));
}

TEST(Win32ProcessesTest, ProcessListHoldsThisProgram) {
  std::string module = ModulePath();
  // Keeps what follows the last backslash. Without one, npos + 1 wraps to 0 and the whole text is
  // taken.
  std::string ownName = Upper(module.substr(module.find_last_of('\\') + 1));
  std::vector<std::string> names = RunningProcessNames();
  EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                          [&](const std::string& name) { return Upper(name) == ownName; }))
      << ownName;
}

TEST(Win32ProcessesTest, StartedProgramReportsItsExitCode) {
  std::string system;
  ASSERT_TRUE(SystemFolderPath(&system));
  StartedProcess started;
  // The program's path is quoted because the command line is split at spaces.
  ASSERT_TRUE(StartProcess("\"" + system + "\\cmd.exe\" /c exit 7", TemporaryFolder(), &started));
  EXPECT_NE(started.id, 0u);
  // The wait has to come first: for a process still running, Windows gives 259 (STILL_ACTIVE) in
  // place of an exit code.
  WaitForProcessEnd(started.process);
  EXPECT_TRUE(ProcessHasEnded(started.process));
  uint32_t code = 0;
  ASSERT_TRUE(ProcessExitCode(started.process, &code));
  EXPECT_EQ(code, 7u);
  CloseProcessHandle(started.process);
  EXPECT_FALSE(StartProcess("\"C:\\quorvel-no-such-program.exe\"", "", &started));
}

TEST(Win32ProcessesTest, TerminatedProgramEndsWithTheGivenCode) {
  std::string system;
  ASSERT_TRUE(SystemFolderPath(&system));
  StartedProcess started;
  // cmd waits for input that never comes: it runs until terminated.
  ASSERT_TRUE(StartProcess("\"" + system + "\\cmd.exe\" /c pause", "", &started));
  EXPECT_FALSE(ProcessHasEnded(started.process));
  TerminateProcessNow(started.process, 0xFFFFFFFF);
  // Termination is only requested by the call before; the process may take a moment to end, so its
  // code is read after the wait.
  WaitForProcessEnd(started.process);
  uint32_t code = 0;
  ASSERT_TRUE(ProcessExitCode(started.process, &code));
  // All 32 bits must come through: the code is -1 when read as signed.
  EXPECT_EQ(code, 0xFFFFFFFFu);
  CloseProcessHandle(started.process);
}

}  // namespace
}  // namespace quorvel::platform
