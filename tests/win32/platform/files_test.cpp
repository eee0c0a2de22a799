// Win32 platform layer tests, files: existence with and without a trailing
// backslash, FilesInFolder, file times, share modes, and both ways of
// creating a folder path (imagehlp and the own loop).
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

class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TemporaryFolder() + "quorvel-files-" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(MakeSureFolderPathExists(folder_));
  }
  void TearDown() override {
    RemoveTree(folder_);
  }

  // Removes the test folder with everything below it.
  static void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(folder + name + "\\");
        } else {
          SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileA((folder + name).c_str());
        }
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
  }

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
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b.txt"}));
  EXPECT_EQ(FilesInFolder(folder_.substr(0, folder_.size() - 1)).size(), 2u);
  EXPECT_TRUE(FilesInFolder(folder_ + "none\\").empty());
}

TEST_F(Win32FilesTest, FileTimesRoundTrip) {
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
  EXPECT_FALSE(ReadExact(reader, bytes, 4));  // only two bytes are left
  ASSERT_TRUE(SeekFile(writer, 4));
  ASSERT_TRUE(TruncateAtPosition(writer));
  ASSERT_TRUE(FileSizeOf(writer, &size));
  EXPECT_EQ(size, 4u);
  CloseFile(reader);
  CloseFile(writer);
  EXPECT_EQ(OpenFile(folder_ + "sub-missing\\f", FileAccess::CreateAlways), nullptr);
}

TEST_F(Win32FilesTest, FolderPathCreationBothWays) {
  struct Case {
    const char* way;
    bool (*create)(const std::string&);
  } ways[] = {{"imagehlp", MakeSureFolderPathExists}, {"loop", win32::CreateFolderPathByLoop}};
  for (const Case& way : ways) {
    std::string base = folder_ + way.way + "\\";
    EXPECT_TRUE(way.create(base + "a\\b\\c\\file.txt")) << way.way;
    EXPECT_TRUE(IsFolder(base + "a\\b\\c")) << way.way;
    EXPECT_FALSE(FindEntryExists(base + "a\\b\\c\\file.txt")) << way.way;
    EXPECT_TRUE(way.create(base + "a\\b\\")) << way.way;  // all there: still true
    WriteFile(std::string(way.way) + "\\plain", "f");
    EXPECT_FALSE(way.create(base + "plain\\below\\")) << way.way;
  }
}

TEST_F(Win32FilesTest, DeleteRefusesReadOnlyFilesAndFullFolders) {
  WriteFile("ro", "1");
  ASSERT_TRUE(SetFileAttributesA((folder_ + "ro").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(DeleteOneFile(folder_ + "ro"));
  EXPECT_FALSE(RemoveEmptyFolder(folder_));
  ASSERT_TRUE(CopyOneFile(folder_ + "ro", folder_ + "copy", true));
  EXPECT_FALSE(CopyOneFile(folder_ + "ro", folder_ + "copy", true));
  SetFileAttributesA((folder_ + "copy").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteOneFile(folder_ + "copy"));
}

}  // namespace
}  // namespace quorvel::platform
