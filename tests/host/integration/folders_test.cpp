// Integration tests, host: where the folders come from (registry, shell,
// the development environment's command line) and what a failed or odd
// source gives, against the simulated Windows of the host platform layer.
#include "integration/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/host_control.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

using platform::RegRoot;

// Both folder values sit in this LocalMachine key. A test that stores nothing here gets whatever
// the fixture left in the simulated registry.
constexpr char kVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr uint32_t kNtVersion = 0x0A280105;     // build byte 0x28 set
constexpr uint32_t kNineXVersion = 0x00000A04;  // bits 16-23 clear
// Read under ClassesRoot while IsNtPlatform() is true. The key below it is read under LocalMachine
// otherwise, so a test has to fill the key that matches the Windows version in force.
constexpr char kNtCommandKey[] = "Applications\\PureBasic.exe\\shell\\open\\command";
constexpr char kNineXCommandKey[] = "Software\\Classes\\PureBasic.exe\\shell\\open\\command";

// SetRegistryValue takes raw bytes, so the terminating zero has to be part of the string: Sz("x")
// is two bytes long. Cases that need a value without its zero leave this helper out.
std::string Sz(const std::string& text) { return text + '\0'; }

using FolderSourcesTest = IntegrationTest;

TEST_F(FolderSourcesTest, ProgramAndCommonFilesComeFromTheRegistryWithABackslash) {
  // One value is stored without a closing backslash and the other with one. Both must come back
  // with exactly one, because callers append names directly.
  host::SetRegistryValue(RegRoot::LocalMachine, kVersionKey, "ProgramFilesDir", platform::kRegSz,
                         Sz("D:\\Apps"));
  host::SetRegistryValue(RegRoot::LocalMachine, kVersionKey, "CommonFilesDir", platform::kRegSz,
                         Sz("D:\\Apps\\Shared\\"));
  EXPECT_EQ(GetFolderPath(Folder::ProgramFiles), "D:\\Apps\\");
  EXPECT_EQ(GetFolderPath(Folder::CommonFiles), "D:\\Apps\\Shared\\");
  // A relative path is put below the program files folder: "D:\Apps\" plus "Tools". In the next
  // check the macro already brings a full path with its own backslash, so nothing is put in front
  // and "Lib" follows at once.
  EXPECT_EQ(ExpandPathMacros("Tools", true), "D:\\Apps\\Tools");
  EXPECT_EQ(ExpandPathMacros("%CommonFiles%Lib", true), "D:\\Apps\\Shared\\Lib");
}

// The text is 3 + 252 = 255 characters, and its zero makes 256 bytes, one more than fits.
TEST_F(FolderSourcesTest, AFailedProgramFilesReadLeavesRelativePathsRelative) {
  // Longer than the 255-byte buffer: the read fails.
  host::SetRegistryValue(RegRoot::LocalMachine, kVersionKey, "ProgramFilesDir", platform::kRegSz,
                         Sz("C:\\" + std::string(252, 'p')));
  // A failed read must stay empty and not turn into a lone backslash. Otherwise "Tools" would
  // become "\Tools", a path from the root of the current drive.
  EXPECT_EQ(GetFolderPath(Folder::ProgramFiles), "");
  EXPECT_EQ(ExpandPathMacros("Tools", true), "Tools");
  EXPECT_EQ(ExpandPathMacros("", true), "");
  EXPECT_EQ(ExpandPathMacros("%ProgramFiles%Tools", true), "Tools");
}

TEST_F(FolderSourcesTest, WindowsAndSystemComeFromTheKernel) {
  std::string windows, system;
  // The expected folders are asked from the same platform calls, so the test fixes the agreement
  // and the closing backslash, not a certain path.
  ASSERT_TRUE(platform::WindowsFolderPath(&windows));
  ASSERT_TRUE(platform::SystemFolderPath(&system));
  EXPECT_EQ(GetFolderPath(Folder::Windows), AddBackslash(windows));
  EXPECT_EQ(GetFolderPath(Folder::System), AddBackslash(system));
}

TEST_F(FolderSourcesTest, ShellFoldersUseTheirIdsAndAFailureGivesEmpty) {
  using platform::ShellFolderId;
  // Pairs each folder with the shell id it has to be looked up by. A wrong pairing in
  // GetFolderPath gives another folder's path and fails under the number of that id.
  const std::pair<Folder, ShellFolderId> shellFolders[] = {
      {Folder::AppData, ShellFolderId::AppData},       {Folder::StartUp, ShellFolderId::Startup},
      {Folder::MyDocuments, ShellFolderId::Personal},  {Folder::Fonts, ShellFolderId::Fonts},
      {Folder::Desktop, ShellFolderId::Desktop},       {Folder::Programs, ShellFolderId::Programs},
      {Folder::CommonPrograms, ShellFolderId::CommonPrograms},
  };
  for (const auto& [folder, id] : shellFolders) {
    std::string path;
    ASSERT_TRUE(platform::ShellFolderPath(id, &path)) << static_cast<int>(id);
    EXPECT_EQ(GetFolderPath(folder), AddBackslash(path)) << static_cast<int>(id);
    // The same folder is asked for again after its removal, so an answer remembered from the first
    // call would fail here. The shell has to be asked each time, and a refusal gives an empty
    // string without a backslash.
    host::RemoveShellFolder(static_cast<int>(id));
    EXPECT_EQ(GetFolderPath(folder), "") << static_cast<int>(id);
  }
}

TEST_F(FolderSourcesTest, QuickLaunchIsAppendedEvenWithoutApplicationData) {
  // Quick Launch is the application data folder plus a fixed tail. With the first part empty only
  // the tail is left, so the result is a relative path and callers can't take a non-empty answer
  // as proof that the folder was found.
  host::RemoveShellFolder(static_cast<int>(platform::ShellFolderId::AppData));
  EXPECT_EQ(GetFolderPath(Folder::QuickLaunch), "Microsoft\\Internet Explorer\\Quick Launch\\");
}

// storedValue holds the raw registry bytes, with or without the zero, and expectedFolder is empty
// where no folder can be taken from them.
struct DevelopmentCase {
  const char* name;
  std::string storedValue;
  std::string expectedFolder;
};

TEST_F(FolderSourcesTest, DevelopmentEnvironmentFolderFromItsOpenCommand) {
  // The path stands between the opening quote and the six closing characters, quote, space, quote,
  // %1, quote. Seven characters therefore leave nothing and eight leave one, here a lone
  // backslash. Six characters give an empty folder even though they contain a backslash. A forward
  // slash also ends the folder part, but a backslash is still added, which gives "D:/pb/\".
  const DevelopmentCase cases[] = {
      {"usual", Sz("\"C:\\Tools\\PB\\PureBasic.exe\" \"%1\""), "C:\\Tools\\PB\\"},
      {"forward slash", Sz("\"D:/pb/PureBasic.exe\" \"%1\""), "D:/pb/\\"},
      {"no folder", Sz("\"PureBasic.exe\" \"%1\""), ""},
      {"eight characters", Sz("\"\\\" \"%1\""), "\\"},
      {"seven characters", Sz("\"\" \"%1\""), ""},
      {"six characters with a backslash", Sz("\"\\1234"), ""},
      {"one character", Sz("x"), ""},
      {"empty", Sz(""), ""},
      {"no zero", "\"C:\\PB\\x.exe\" \"%1\"", "C:\\PB\\"},
      {"longer than 260 bytes", Sz("\"C:\\" + std::string(260, 'd') + "\\x.exe\" \"%1\""), ""},
  };
  for (const DevelopmentCase& c : cases) {
    // Each case overwrites the same default value. No Windows version is set here, so the test
    // relies on the one in force choosing the NT key.
    host::SetRegistryValue(RegRoot::ClassesRoot, kNtCommandKey, "", platform::kRegSz, c.storedValue);
    EXPECT_EQ(GetFolderPath(Folder::DevelopmentEnvironment), c.expectedFolder) << c.name;
    EXPECT_EQ(ExpandPathMacros("%PureBasic%Library", false), c.expectedFolder + "Library") << c.name;
  }
}

TEST_F(FolderSourcesTest, DevelopmentEnvironmentKeyFollowsThePlatformTest) {
  // Both places are filled, with different folders, so the answer shows which of the two was read.
  host::SetRegistryValue(RegRoot::ClassesRoot, kNtCommandKey, "", platform::kRegSz,
                         Sz("\"C:\\NT\\PureBasic.exe\" \"%1\""));
  host::SetRegistryValue(RegRoot::LocalMachine, kNineXCommandKey, "", platform::kRegSz,
                         Sz("\"C:\\Nine\\PureBasic.exe\" \"%1\""));
  host::SetWindowsVersion(kNtVersion);
  EXPECT_TRUE(IsNtPlatform());
  EXPECT_EQ(GetFolderPath(Folder::DevelopmentEnvironment), "C:\\NT\\");
  // The version changes between two calls in one test, so the platform test can't keep its first
  // answer.
  host::SetWindowsVersion(kNineXVersion);
  EXPECT_FALSE(IsNtPlatform());
  EXPECT_EQ(GetFolderPath(Folder::DevelopmentEnvironment), "C:\\Nine\\");
}

TEST_F(FolderSourcesTest, NoDevelopmentEnvironmentRemovesTheMacro) {
  // Neither command key is filled in this test. The macro then disappears from the path instead of
  // staying in it as text.
  EXPECT_EQ(GetFolderPath(Folder::DevelopmentEnvironment), "");
  EXPECT_EQ(ExpandPathMacros("%PureBasic%Library", true), "Library");
}

TEST_F(FolderSourcesTest, PlatformTestLooksOnlyAtBitsSixteenToTwentyThree) {
  // 0xFF00FFFF sets every bit outside the tested byte and still gives false. 0x00010000 and
  // 0x00800000 set just the lowest and the highest bit inside it, and each is enough for true.
  const std::pair<uint32_t, bool> versions[] = {
      {0x00000000, false}, {0x0000FFFF, false}, {0xFF00FFFF, false}, {0x80000A04, false},
      {0x00010000, true},  {0x00800000, true},  {0x1DB10106, true},
  };
  for (const auto& [version, nt] : versions) {
    host::SetWindowsVersion(version);
    EXPECT_EQ(IsNtPlatform(), nt) << std::hex << version;
  }
}

// With stored set to false nothing is written, and type and bytes have no effect.
struct RegReadCase {
  const char* name;
  bool stored;
  uint32_t type;
  std::string bytes;
  std::string expected;
};

TEST_F(FolderSourcesTest, RegReadStringDropsTheTerminatingZeroAndFailsOnLongValues) {
  // The limit of 255 bytes includes the zero: 254 characters and the zero just fit, 255 characters
  // make 256 bytes and fail. A value of no bytes must not have one taken off its length, which
  // would fall below zero. The type plays no part, so "%X%" comes back unexpanded.
  const RegReadCase cases[] = {
      {"text", true, platform::kRegSz, Sz("C:\\Apps"), "C:\\Apps"},
      {"254 characters fit", true, platform::kRegSz, Sz(std::string(254, 'a')),
       std::string(254, 'a')},
      {"255 characters do not", true, platform::kRegSz, Sz(std::string(255, 'a')), ""},
      {"empty text", true, platform::kRegSz, Sz(""), ""},
      {"no bytes at all", true, platform::kRegSz, "", ""},
      // The returned length minus one: a value without its zero loses its last character.
      {"no terminating zero", true, platform::kRegSz, "abc", "ab"},
      {"type not examined", true, 2 /* REG_EXPAND_SZ */, Sz("%X%"), "%X%"},
      {"missing", false, 0, "", ""},
  };
  for (const RegReadCase& c : cases) {
    // The case name is also the value name, so no case overwrites another in the shared key. By
    // the time "missing" is read the key exists and just the value is absent; the check after the
    // loop covers an absent key.
    if (c.stored) host::SetRegistryValue(RegRoot::CurrentUser, "Software\\T", c.name, c.type, c.bytes);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Software\\T", c.name), c.expected) << c.name;
  }
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Software\\Missing", "V"), "");
}

TEST_F(FolderSourcesTest, MakeDirectoryPathCreatesEveryMissingLevel) {
  const std::string nested = "C:\\Users\\user\\Maker\\Product\\Docs";
  EXPECT_FALSE(FileExists(nested, false));
  MakeDirectoryPath(nested);
  // Asks the host file system directly, so the result doesn't rest on FileExists, which is itself
  // under test below.
  EXPECT_TRUE(std::filesystem::is_directory(host::HostPath(nested)));
  // With the closing backslash the folder is found when the second argument is true and not found
  // when it is false. Callers that look for a folder have to pass true.
  EXPECT_TRUE(FileExists(nested + "\\", true));
  EXPECT_FALSE(FileExists(nested + "\\", false));
  MakeDirectoryPath(nested + "\\");  // an existing folder stays as it is
  EXPECT_TRUE(std::filesystem::is_directory(host::HostPath(nested)));
}

TEST_F(FolderSourcesTest, FileExistsFindsFilesAndWildcardMatches) {
  MakeDirectoryPath("C:\\Data");
  std::filesystem::path file = host::HostPath("C:\\Data\\readme.txt");
  // The file is created on the host and closed while still empty, so a length of zero must count
  // as existing.
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_TRUE(FileExists("C:\\Data\\readme.txt", false));
  EXPECT_TRUE(FileExists("C:\\Data\\readme.txt", true));
  EXPECT_TRUE(FileExists("C:\\Data\\*.txt", false));
  EXPECT_FALSE(FileExists("C:\\Data\\*.rtf", false));
}

}  // namespace
}  // namespace quorvel
