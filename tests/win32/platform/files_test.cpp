// Win32 platform layer tests, files: existence with and without a trailing
// backslash, FilesInFolder, file times, share modes, both ways of
// creating a folder path (imagehlp and the own loop), and replacing a file
// at once (held, read-only, missing) or at the next start of Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "under_wine.h"
#include "platform/win32/folder_creation.h"

namespace quorvel::platform {
namespace {

// Checks the platform layer's file functions on real files below the temporary folder. A test
// prepares its files with WriteFile and direct Win32 calls, runs the functions and compares their
// results and what is then on disk. The folder is named by process id, so the tests of one process
// use the same name in turn, and TearDown has to clear whatever a test leaves, read-only files and
// subfolders included. The restart test also changes a list that belongs to the whole system,
// which it saves and puts back.
class Win32FilesTest : public ::testing::Test {
 protected:
  // The trailing backslash matters twice: names are appended to folder_ directly, and
  // MakeSureFolderPathExists takes what follows the last backslash for a file name and does not
  // create it.
  void SetUp() override {
    folder_ = TemporaryFolder() + "quorvel-files-" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(MakeSureFolderPathExists(folder_));
  }
  void TearDown() override {
    RemoveTree(folder_);
  }

  // Removes the test folder with everything below it.
  static void RemoveTree(const std::string& folder) {
    // The search pattern is the folder plus "*", so the argument must end in a backslash; the
    // recursive call adds one.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::string name = found.cFileName;
        // Following these two entries would lead back into the same folder or up into its parent.
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(folder + name + "\\");
        } else {
          // DeleteFileA refuses read-only files, and some tests leave such files behind.
          SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileA((folder + name).c_str());
        }
      } while (FindNextFileA(search, &found));
      // An open search handle holds the folder, so it is closed before RemoveDirectoryA, which in
      // turn needs the folder to be empty.
      FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
  }

  // Inside the class this name hides the Win32 function WriteFile. A failed ASSERT leaves just
  // this helper, and the calling test goes on. An existing file is overwritten, and the name may
  // contain a subfolder that already exists.
  void WriteFile(const std::string& name, const std::string& bytes) {
    FileHandle file = OpenFile(folder_ + name, FileAccess::CreateAlways);
    ASSERT_NE(file, nullptr) << name;
    ASSERT_TRUE(WriteExact(file, bytes.data(), static_cast<uint32_t>(bytes.size())));
    CloseFile(file);
  }

  std::string folder_;
};

TEST_F(Win32FilesTest, FindEntryExistsCases) {
  WriteFile("readme.txt", "r");
  ASSERT_TRUE(CreateOneFolder(folder_ + "sub"));
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {folder_ + "readme.txt", true},
      {folder_ + "README.TXT", true},  // Windows ignores case
      {folder_ + "sub", true},
      {folder_ + "sub\\", false},  // a trailing backslash finds nothing
      {folder_ + "*.txt", true},
      {folder_ + "read??.txt", true},
      {folder_ + "*.doc", false},
      {folder_ + "missing", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FindEntryExists(c.path), c.exists) << c.path;
}

TEST_F(Win32FilesTest, FilesInFolderSkipsFolders) {
  WriteFile("b.txt", "b");
  WriteFile("a", "a");
  ASSERT_TRUE(CreateOneFolder(folder_ + "sub"));
  std::vector<std::string> names = FilesInFolder(folder_);
  // The order in which the names arrive depends on the file system, so they are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b.txt"}));
  // Without its trailing backslash the folder gives the same two files.
  EXPECT_EQ(FilesInFolder(folder_.substr(0, folder_.size() - 1)).size(), 2u);
  EXPECT_TRUE(FilesInFolder(folder_ + "none\\").empty());
}

TEST_F(Win32FilesTest, FileTimesRoundTrip) {
  // The last write lies 123456700 above the creation time, so swapped or coarsely rounded values
  // would show.
  const uint64_t creation = 132223104000000000ULL, lastWrite = 132223104123456700ULL;
  FileHandle file = OpenFile(folder_ + "t", FileAccess::CreateAlways);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(SetFileTimes(file, creation, lastWrite));
  CloseFile(file);
  uint64_t readCreation = 1, readLastWrite = 1;
  ASSERT_TRUE(GetFileTimes(folder_ + "t", &readCreation, &readLastWrite));
  EXPECT_EQ(readLastWrite, lastWrite);
  // Wine on Linux file systems keeps no creation time; it reports another one.
  if (!RunningUnderWine()) {
    EXPECT_EQ(readCreation, creation);
  }
  EXPECT_FALSE(GetFileTimes(folder_ + "none", &readCreation, &readLastWrite));
}

// Windows compares sharing both ways: a new handle's access must be shared by the open handles,
// and their access by the new one. The reader gets in because the writer shares reading and the
// reader shares writing; a second writer fails at the first one's missing write share.
TEST_F(Win32FilesTest, ShareModesOfTheAccessKinds) {
  WriteFile("shared", "0123456789");
  FileHandle writer = OpenFile(folder_ + "shared", FileAccess::ReadWrite);
  ASSERT_NE(writer, nullptr);
  FileHandle reader = OpenFile(folder_ + "shared", FileAccess::Read);  // shares writing
  EXPECT_NE(reader, nullptr);
  EXPECT_EQ(OpenFile(folder_ + "shared", FileAccess::ReadWrite), nullptr);  // reading only
  uint64_t size = 0;
  ASSERT_TRUE(FileSizeOf(reader, &size));
  EXPECT_EQ(size, 10u);
  char bytes[4];
  ASSERT_TRUE(SeekFile(reader, 8));
  // The file has 10 bytes and the position is 8, so a request for 4 cannot be met in full and
  // counts as a failure.
  EXPECT_FALSE(ReadExact(reader, bytes, 4));  // only two bytes are left
  ASSERT_TRUE(SeekFile(writer, 4));
  // The cut falls at the writer's position, 4, leaving 4 of the 10 bytes, and works while the
  // reader is still open.
  ASSERT_TRUE(TruncateAtPosition(writer));
  ASSERT_TRUE(FileSizeOf(writer, &size));
  EXPECT_EQ(size, 4u);
  CloseFile(reader);
  CloseFile(writer);
  // CreateAlways makes the file but not the folder it should lie in.
  EXPECT_EQ(OpenFile(folder_ + "sub-missing\\f", FileAccess::CreateAlways), nullptr);
}

// Both functions have the same signature and must behave alike, so one set of checks runs through
// a function pointer, in a base folder per way.
TEST_F(Win32FilesTest, FolderPathCreationBothWays) {
  struct Case {
    const char* way;
    bool (*create)(const std::string&);
  } ways[] = {{"imagehlp", MakeSureFolderPathExists}, {"loop", win32::CreateFolderPathByLoop}};
  for (const Case& way : ways) {
    std::string base = folder_ + way.way + "\\";
    // The part after the last backslash is taken as a file name: a, b and c are created, file.txt
    // is not.
    EXPECT_TRUE(way.create(base + "a\\b\\c\\file.txt")) << way.way;
    EXPECT_TRUE(IsFolder(base + "a\\b\\c")) << way.way;
    EXPECT_FALSE(FindEntryExists(base + "a\\b\\c\\file.txt")) << way.way;
    EXPECT_TRUE(way.create(base + "a\\b\\")) << way.way;  // all there: still true
    WriteFile(std::string(way.way) + "\\plain", "f");
    // A plain file stands where a folder is needed, so the path cannot be completed.
    EXPECT_FALSE(way.create(base + "plain\\below\\")) << way.way;
  }
}

TEST_F(Win32FilesTest, DeleteRefusesReadOnlyFilesAndFullFolders) {
  WriteFile("ro", "1");
  ASSERT_TRUE(SetFileAttributesA((folder_ + "ro").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(DeleteOneFile(folder_ + "ro"));
  // The folder still holds "ro", so it is not empty.
  EXPECT_FALSE(RemoveEmptyFolder(folder_));
  ASSERT_TRUE(CopyOneFile(folder_ + "ro", folder_ + "copy", true));
  // The call that just succeeded is refused now that its target exists.
  EXPECT_FALSE(CopyOneFile(folder_ + "ro", folder_ + "copy", true));
  // A copy takes over the read-only attribute in Windows, which would make the deletion below
  // fail.
  SetFileAttributesA((folder_ + "copy").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteOneFile(folder_ + "copy"));
}

// Whatever the outcome, the target must end up whole, with either the new or the old content. The
// temporary file is used up by a successful replacement and stays after a refusal.
TEST_F(Win32FilesTest, ReplaceTargetFileKeepsHeldAndReadOnlyTargets) {
  enum class Target { Missing, Plain, ReadOnly, HeldWithoutShareDelete, Folder, TemporaryMissing };
  struct Case {
    Target target;
    ReplaceOutcome outcome;
    const char* targetAfter;  // the target's bytes afterwards; "" for a folder
    bool temporaryStays;
  } cases[] = {
      {Target::Missing, ReplaceOutcome::Replaced, "new", false},
      {Target::Plain, ReplaceOutcome::Replaced, "new", false},
      {Target::ReadOnly, ReplaceOutcome::Refused, "old", true},
      {Target::HeldWithoutShareDelete, ReplaceOutcome::InUse, "old", true},
      {Target::Folder, ReplaceOutcome::Refused, "", true},
      {Target::TemporaryMissing, ReplaceOutcome::Refused, "old", false},
  };
  int index = 0;
  for (const Case& c : cases) {
    // The cases share one folder, so a running number gives them separate files: t0 and t0.new,
    // then t1 and so on.
    const std::string name = "t" + std::to_string(index++);
    const std::string temporary = folder_ + name + ".new", target = folder_ + name;
    if (c.target != Target::TemporaryMissing) WriteFile(name + ".new", "new");
    if (c.target == Target::Folder) {
      ASSERT_TRUE(CreateOneFolder(target));
    } else if (c.target != Target::Missing) {
      WriteFile(name, "old");
    }
    if (c.target == Target::ReadOnly) {
      // The attribute is set after the old content is written, since a read-only file could not be
      // opened for writing.
      ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (c.target == Target::HeldWithoutShareDelete) {
      // The holder shares reading but not deletion, which replacing the file would need, so the
      // outcome is InUse and not Refused.
      holder = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(ReplaceTargetFile(temporary, target), c.outcome) << name;
    // The handle is released before the checks, so that it cannot get in the way of reading the
    // target or of clearing the folder.
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    if (c.target == Target::Folder) {
      EXPECT_TRUE(IsFolder(target)) << name;
    } else {
      FileHandle file = OpenFile(target, FileAccess::Read);
      ASSERT_NE(file, nullptr) << name;
      // "new" and "old" both have three bytes, so one fixed read serves all cases with a file as
      // target.
      char bytes[3] = {};
      EXPECT_TRUE(ReadExact(file, bytes, 3)) << name;
      CloseFile(file);
      EXPECT_EQ(std::string(bytes, 3), c.targetAfter) << name;
    }
    EXPECT_EQ(FindEntryExists(temporary), c.temporaryStays) << name;
  }
}

// The pending operations of the shared test prefix, as Windows keeps them.
bool PendingRenames(std::string* value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                    KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  char data[8192];
  DWORD size = sizeof data, type = 0;
  const bool found = RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  // The length is passed along because the list contains zero bytes, at which a plain C string
  // would end.
  if (found) value->assign(data, size);
  return found && type == REG_MULTI_SZ;
}

// Puts the list back byte for byte, or removes the value if there was none before; an empty list
// would not be the same state.
void RestorePendingRenames(bool existed, const std::string& value) {
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                          0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  if (existed) {
    RegSetValueExA(key, "PendingFileRenameOperations", 0, REG_MULTI_SZ,
                   reinterpret_cast<const BYTE*>(value.data()), static_cast<DWORD>(value.size()));
  } else {
    RegDeleteValueA(key, "PendingFileRenameOperations");
  }
  RegCloseKey(key);
}

TEST_F(Win32FilesTest, RestartOperationsAreQueuedForWindows) {
  std::string before;
  // The saved list must be taken before the first operation is queued.
  const bool existed = PendingRenames(&before);
  WriteFile("r.new", "new");
  ASSERT_TRUE(ReplaceTargetFileAtRestart(folder_ + "r.new", folder_ + "r"));
  ASSERT_TRUE(DeleteFileAtRestart(folder_ + "r.new"));
  std::string after;
  ASSERT_TRUE(PendingRenames(&after));
  // The list is restored before the checks below, so a failed check leaves no operation queued for
  // the next start.
  RestorePendingRenames(existed, before);
  // Pairs of zero-ended names; "!" asks for the replacement of an existing
  // target, an empty second name for a removal.
  const std::string queued = std::string("\\??\\") + folder_ + "r.new" + '\0' + "!\\??\\" +
                             folder_ + "r" + '\0' + "\\??\\" + folder_ + "r.new" + '\0' + '\0';
  // The list may already hold entries of others, so the two new pairs are searched for within it,
  // next to each other and in the order of the calls.
  EXPECT_NE(after.find(queued), std::string::npos);
  EXPECT_TRUE(FindEntryExists(folder_ + "r.new"));  // nothing moves before the restart
}

}  // namespace
}  // namespace quorvel::platform
