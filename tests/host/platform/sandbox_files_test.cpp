// Host platform layer tests: drive-path mapping, FindFirstFile-style
// existence with wildcards, folder creation and deletion rules, file times,
// replacements at once and at the next start, held and read-only files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host/host_control.h"

namespace quorvel {
namespace {

using platform::FileAccess;

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ::testing::TempDir() + "quorvel-host-files-" + std::to_string(getpid());
    host::ResetSandbox(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The function returns void because gtest's ASSERT macros leave it with a plain return. A failed
  // assertion therefore ends this helper only, and the calling test goes on.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    platform::FileHandle file = platform::OpenFile(path, FileAccess::CreateAlways);
    ASSERT_NE(file, nullptr) << path;
    ASSERT_TRUE(platform::WriteExact(file, bytes.data(), static_cast<uint32_t>(bytes.size())));
    platform::CloseFile(file);
  }

  static std::string ReadFile(const std::string& path) {
    platform::FileHandle file = platform::OpenFile(path, FileAccess::Read);
    if (file == nullptr) return "<none>";
    uint64_t size = 0;
    std::string bytes;
    if (platform::FileSizeOf(file, &size)) {
      bytes.resize(size);
      // An empty file skips the read and yields an empty string.
      if (size > 0 && !platform::ReadExact(file, &bytes[0], static_cast<uint32_t>(size))) bytes = "<unread>";
    }
    platform::CloseFile(file);
    return bytes;
  }

  std::string root_;
};

TEST_F(HostFilesTest, MapsDrivePathsBelowTheRootAndPassesOtherPathsThrough) {
  struct Case {
    std::string windowsPath, hostPath;
  } cases[] = {
      {"C:\\Program Files\\x.txt", root_ + "/C/Program Files/x.txt"},
      {"d:\\data\\", root_ + "/D/data/"},
      {"C:/mixed\\seps", root_ + "/C/mixed/seps"},
      {"C:", root_ + "/C"},
      {"/tmp/out\\file", "/tmp/out/file"},
      {"relative\\name", "relative/name"},
      {"C:name", "C:name"},  // drive-relative paths are not mapped
  };
  for (const Case& c : cases) EXPECT_EQ(host::HostPath(c.windowsPath), c.hostPath) << c.windowsPath;
}

// Other tests write straight into C:\TEMP without creating it, so they depend on these folders.
TEST_F(HostFilesTest, ResetSandboxMakesTheDefaultFolders) {
  for (const char* folder : {"C:\\WINDOWS", "C:\\WINDOWS\\system32", "C:\\TEMP",
                             "C:\\Program Files\\Common Files", "C:\\Users\\user\\Desktop",
                             "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"}) {
    EXPECT_TRUE(platform::IsFolder(folder)) << folder;
  }
}

// The entries made first give each row something to match or miss: a name with an extension, one
// without, a subfolder and a folder with nothing in it.
TEST_F(HostFilesTest, FindEntryExistsLikeFindFirstFile) {
  ASSERT_TRUE(platform::CreateOneFolder("C:\\app"));
  WriteFile("C:\\app\\readme.txt", "r");
  WriteFile("C:\\app\\noext", "n");
  ASSERT_TRUE(platform::CreateOneFolder("C:\\app\\sub"));
  ASSERT_TRUE(platform::CreateOneFolder("C:\\empty"));
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"C:\\app\\readme.txt", true},
      {"C:\\app\\sub", true},
      {"C:\\app\\sub\\", false},  // a trailing separator finds nothing
      {"C:\\app\\missing.txt", false},
      {"C:\\app\\*.txt", true},
      {"C:\\app\\*.doc", false},
      {"C:\\app\\read??.txt", true},
      {"C:\\app\\read?.txt", false},
      {"C:\\app\\noext.*", true},  // ".*" also matches no extension
      {"C:\\app\\*.*", true},
      {"C:\\app\\s*", true},  // folders match too
      {"C:\\app\\README.TXT", false},  // the host is case-sensitive
      {"C:\\empty\\*", true},  // "." of a non-root folder, as Windows finds it
      {"C:\\nowhere\\*", false},
      {"C:\\*", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FindEntryExists(c.path), c.exists) << c.path;
}

// The order of calls matters. The first call fails because C:\a does not exist yet; the same call
// succeeds at the end, once the parent is there. A trailing separator is accepted.
TEST_F(HostFilesTest, CreateOneFolderMakesOneLevelOnly) {
  EXPECT_FALSE(platform::CreateOneFolder("C:\\a\\b"));
  EXPECT_TRUE(platform::CreateOneFolder("C:\\a\\"));
  EXPECT_FALSE(platform::CreateOneFolder("C:\\a"));  // already there
  EXPECT_TRUE(platform::CreateOneFolder("C:\\a\\b"));
}

// Whatever follows the last backslash is taken as a file name and is not created, so a path has to
// end in a backslash if its last part is meant as a folder.
TEST_F(HostFilesTest, MakeSureFolderPathExistsStopsAtTheLastBackslash) {
  EXPECT_TRUE(platform::MakeSureFolderPathExists("C:\\x\\y\\z\\file.txt"));
  EXPECT_TRUE(platform::IsFolder("C:\\x\\y\\z"));
  EXPECT_FALSE(platform::FindEntryExists("C:\\x\\y\\z\\file.txt"));
  EXPECT_TRUE(platform::MakeSureFolderPathExists("C:\\x\\y\\"));  // all there already
  WriteFile("C:\\x\\plain", "f");
  // An existing plain file in the middle of the path stops the creation, since it cannot hold a
  // folder.
  EXPECT_FALSE(platform::MakeSureFolderPathExists("C:\\x\\plain\\below\\"));
}

// The folder can be removed only after the file in it is gone, so the same RemoveEmptyFolder call
// is refused first and succeeds after the deletion.
TEST_F(HostFilesTest, DeleteAndRemoveKeepWindowsRefusals) {
  ASSERT_TRUE(platform::CreateOneFolder("C:\\d"));
  WriteFile("C:\\d\\f", "1");
  EXPECT_FALSE(platform::DeleteOneFile("C:\\d"));        // not a file
  EXPECT_FALSE(platform::RemoveEmptyFolder("C:\\d\\"));  // not empty
  EXPECT_TRUE(platform::DeleteOneFile("C:\\d\\f"));
  EXPECT_FALSE(platform::DeleteOneFile("C:\\d\\f"));
  EXPECT_TRUE(platform::RemoveEmptyFolder("C:\\d\\"));

  WriteFile("C:\\ro", "1");
  // chmod is a host call and knows no drive letters, hence HostPath. POSIX lets a file be unlinked
  // according to the rights on its folder, not its own mode, so the refusal expected below has to
  // come from the platform layer.
  ASSERT_EQ(chmod(host::HostPath("C:\\ro").c_str(), 0444), 0);
  EXPECT_FALSE(platform::DeleteOneFile("C:\\ro"));  // DeleteFileA refuses read-only files
  EXPECT_TRUE(platform::FindEntryExists("C:\\ro"));
}

// The files are written as b.txt, then a, but expected as a, then b.txt, and vector equality
// compares order too. A folder that does not exist gives an empty list.
TEST_F(HostFilesTest, FilesInFolderListsPlainFilesOnly) {
  ASSERT_TRUE(platform::CreateOneFolder("C:\\f"));
  WriteFile("C:\\f\\b.txt", "b");
  WriteFile("C:\\f\\a", "a");
  ASSERT_TRUE(platform::CreateOneFolder("C:\\f\\sub"));
  std::vector<std::string> expected = {"a", "b.txt"};
  EXPECT_EQ(platform::FilesInFolder("C:\\f\\"), expected);
  EXPECT_EQ(platform::FilesInFolder("C:\\f"), expected);
  EXPECT_TRUE(platform::FilesInFolder("C:\\none\\").empty());
}

// Read and ReadWrite need an existing file, ReadWriteCreate makes a missing one and keeps its
// handle usable for both directions, and CreateAlways starts empty but does not create the parent
// folder.
TEST_F(HostFilesTest, OpenModesFollowCreateFile) {
  EXPECT_EQ(platform::OpenFile("C:\\new", FileAccess::Read), nullptr);
  EXPECT_EQ(platform::OpenFile("C:\\new", FileAccess::ReadWrite), nullptr);
  EXPECT_EQ(platform::OpenFile("C:\\TEMP", FileAccess::Read), nullptr);  // a folder
  EXPECT_EQ(platform::OpenFile("C:\\missing\\f", FileAccess::CreateAlways), nullptr);

  platform::FileHandle file = platform::OpenFile("C:\\new", FileAccess::ReadWriteCreate);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::WriteExact(file, "abcdef", 6));
  // Reading two bytes from offset 2 moves the position to 4. Truncating there leaves "abcd", so
  // the next read is at the end of the file and the size is 4.
  ASSERT_TRUE(platform::SeekFile(file, 2));
  char two[2];
  ASSERT_TRUE(platform::ReadExact(file, two, 2));
  EXPECT_EQ(std::string(two, 2), "cd");
  EXPECT_TRUE(platform::TruncateAtPosition(file));
  char rest[4];
  EXPECT_FALSE(platform::ReadExact(file, rest, 1));  // a short read fails
  uint64_t size = 0;
  ASSERT_TRUE(platform::FileSizeOf(file, &size));
  EXPECT_EQ(size, 4u);
  platform::CloseFile(file);

  file = platform::OpenFile("C:\\new", FileAccess::CreateAlways);  // replaces
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::FileSizeOf(file, &size));
  EXPECT_EQ(size, 0u);
  platform::CloseFile(file);
  // The count covers the whole test: the refused opens at the top must not leave a handle behind
  // either.
  EXPECT_EQ(host::OpenFileHandles(), 0);
}

TEST_F(HostFilesTest, FileTimesRoundTripIncludingCreation) {
  struct Case {
    uint64_t creation, lastWrite;
  } cases[] = {
      {132223104000000000ULL, 132223104123456700ULL},  // 2020, with 100 ns steps
      {116444736000000000ULL, 116444736000000000ULL},  // the Unix epoch itself
      {100000000000000000ULL, 110000000000000000ULL},  // before 1970
  };
  for (const Case& c : cases) {
    platform::FileHandle file = platform::OpenFile("C:\\t", FileAccess::CreateAlways);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(platform::SetFileTimes(file, c.creation, c.lastWrite));
    platform::CloseFile(file);
    // Both start at 1, a value no row expects, so a call that returned true without filling them
    // would be noticed.
    uint64_t creation = 1, lastWrite = 1;
    ASSERT_TRUE(platform::GetFileTimes("C:\\t", &creation, &lastWrite));
    EXPECT_EQ(creation, c.creation);
    EXPECT_EQ(lastWrite, c.lastWrite);
  }
  uint64_t creation, lastWrite;
  EXPECT_FALSE(platform::GetFileTimes("C:\\none", &creation, &lastWrite));
}

// The third argument of CopyOneFile set to true refuses an existing target; false overwrites it.
// Only the last write time is compared on the copy, not the creation time.
TEST_F(HostFilesTest, CopyOneFileKeepsBytesAndLastWriteTime) {
  WriteFile("C:\\src", "payload");
  platform::FileHandle file = platform::OpenFile("C:\\src", FileAccess::ReadWrite);
  ASSERT_TRUE(platform::SetFileTimes(file, 1, 132223104000000000ULL));
  platform::CloseFile(file);

  ASSERT_TRUE(platform::CopyOneFile("C:\\src", "C:\\dst", true));
  EXPECT_FALSE(platform::CopyOneFile("C:\\src", "C:\\dst", true));
  EXPECT_TRUE(platform::CopyOneFile("C:\\src", "C:\\dst", false));
  EXPECT_FALSE(platform::CopyOneFile("C:\\none", "C:\\dst2", false));
  uint64_t creation, lastWrite;
  ASSERT_TRUE(platform::GetFileTimes("C:\\dst", &creation, &lastWrite));
  EXPECT_EQ(lastWrite, 132223104000000000ULL);
  file = platform::OpenFile("C:\\dst", FileAccess::Read);
  char bytes[7];
  ASSERT_TRUE(platform::ReadExact(file, bytes, 7));
  platform::CloseFile(file);
  EXPECT_EQ(std::string(bytes, 7), "payload");
}

// Nothing here switches the faults off again; tests that run later in the same process count on
// the ResetSandbox call in SetUp for that.
TEST_F(HostFilesTest, InjectedFaultsFailOpensAndWrites) {
  host::FailFileOpensContaining("locked");
  EXPECT_EQ(platform::OpenFile("C:\\TEMP\\locked.txt", FileAccess::CreateAlways), nullptr);

  // The limit is a total across writes: "abc" uses three of the five bytes, so "defg" does not
  // fit. The single byte after it fails as well, so a smaller write does not recover.
  host::FailWritesAfterBytes(5);
  platform::FileHandle file = platform::OpenFile("C:\\TEMP\\full", FileAccess::CreateAlways);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(platform::WriteExact(file, "abc", 3));
  EXPECT_FALSE(platform::WriteExact(file, "defg", 4));  // only two more bytes fit
  EXPECT_FALSE(platform::WriteExact(file, "h", 1));
  platform::CloseFile(file);
}

TEST_F(HostFilesTest, ReplaceTargetFileLikeMoveFileEx) {
  // The values describe the target before the call, except TemporaryMissing, where the target
  // holds "old" and the source is absent.
  enum class Target { Missing, Plain, ReadOnly, Held, Folder, TemporaryMissing };
  // Only a held target gives InUse, which lets a caller tell it from a plain refusal. In each row
  // that is not Replaced, the target keeps its former state.
  struct Case {
    Target target;
    platform::ReplaceOutcome outcome;
    const char* targetAfter;  // the target's bytes afterwards; "" for a folder
    bool temporaryStays;      // a temporary is moved, never copied
  } cases[] = {
      {Target::Missing, platform::ReplaceOutcome::Replaced, "new", false},
      {Target::Plain, platform::ReplaceOutcome::Replaced, "new", false},
      {Target::ReadOnly, platform::ReplaceOutcome::Refused, "old", true},
      {Target::Held, platform::ReplaceOutcome::InUse, "old", true},
      {Target::Folder, platform::ReplaceOutcome::Refused, "", true},
      {Target::TemporaryMissing, platform::ReplaceOutcome::Refused, "old", false},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh sandbox. Without it, the file left by the Held row would make
    // CreateOneFolder fail in the Folder row.
    host::ResetSandbox(root_);
    const std::string temporary = "C:\\TEMP\\t.new", target = "C:\\TEMP\\t";
    if (c.target != Target::TemporaryMissing) WriteFile(temporary, "new");
    if (c.target == Target::Folder) {
      ASSERT_TRUE(platform::CreateOneFolder(target));
    } else if (c.target != Target::Missing) {
      WriteFile(target, "old");
    }
    if (c.target == Target::ReadOnly) {
      ASSERT_EQ(chmod(host::HostPath(target).c_str(), 0444), 0);
    }
    // The hold comes after the target is written, because a held file refuses opening for writing.
    if (c.target == Target::Held) host::HoldFileInUse(target);
    EXPECT_EQ(platform::ReplaceTargetFile(temporary, target), c.outcome) << int(c.target);
    if (c.target == Target::Folder) {
      EXPECT_TRUE(platform::IsFolder(target));
    } else {
      EXPECT_EQ(ReadFile(target), c.targetAfter) << int(c.target);
    }
    EXPECT_EQ(platform::FindEntryExists(temporary), c.temporaryStays) << int(c.target);
  }
}

// Held and read-only files are expected to behave alike. Reading "bytes" after the refused
// CreateAlways also shows that the refusal comes before the file is emptied.
TEST_F(HostFilesTest, HeldFilesRefuseWritingAndDeletionButNotReading) {
  WriteFile("C:\\held", "bytes");
  WriteFile("C:\\ro", "bytes");
  ASSERT_EQ(chmod(host::HostPath("C:\\ro").c_str(), 0444), 0);
  host::HoldFileInUse("C:\\held");
  for (const char* path : {"C:\\held", "C:\\ro"}) {
    for (FileAccess access :
         {FileAccess::ReadWrite, FileAccess::ReadWriteCreate, FileAccess::CreateAlways}) {
      EXPECT_EQ(platform::OpenFile(path, access), nullptr) << path << int(access);
    }
    EXPECT_EQ(ReadFile(path), "bytes") << path;
    EXPECT_FALSE(platform::DeleteOneFile(path)) << path;
  }
  host::ReleaseFilesInUse();
  EXPECT_TRUE(platform::DeleteOneFile("C:\\held"));
}

// A deletion is recorded like a replacement, with an empty destination. A refused request returns
// false and adds nothing, so the count stays at 2.
TEST_F(HostFilesTest, RestartOperationsAreRecordedInOrderOrRefused) {
  EXPECT_TRUE(platform::ReplaceTargetFileAtRestart("C:\\a.new", "C:\\a"));
  EXPECT_TRUE(platform::DeleteFileAtRestart("C:\\b"));
  ASSERT_EQ(host::RestartOperations().size(), 2u);
  EXPECT_EQ(host::RestartOperations()[0].from, "C:\\a.new");
  EXPECT_EQ(host::RestartOperations()[0].to, "C:\\a");
  EXPECT_EQ(host::RestartOperations()[1].from, "C:\\b");
  EXPECT_EQ(host::RestartOperations()[1].to, "");
  host::FailRestartOperations(true);
  EXPECT_FALSE(platform::ReplaceTargetFileAtRestart("C:\\c.new", "C:\\c"));
  EXPECT_FALSE(platform::DeleteFileAtRestart("C:\\c"));
  EXPECT_EQ(host::RestartOperations().size(), 2u);
  // The reset has to clear the failure switch as well as the list: the last call succeeds although
  // nobody set FailRestartOperations back to false.
  host::ResetSandbox(root_);
  EXPECT_TRUE(host::RestartOperations().empty());
  EXPECT_TRUE(platform::DeleteFileAtRestart("C:\\d"));
}

}  // namespace
}  // namespace quorvel
