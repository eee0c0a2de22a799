// Integration tests, the folder macros and folder rules that hold on any
// Windows: absolute paths stay, relative mode, every macro in order, and the
// trailing backslash. Expected values are built from GetFolderPath, so the
// same tables run against the host layer and under Wine.
#include <gtest/gtest.h>

#include <string>

#include "integration/folders.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

using FolderMacrosTest = IntegrationTest;

// Compares ExpandPathMacros with texts put together from GetFolderPath, and then checks the folder
// rules that this relies on. A folder path that is found ends in one backslash, so a macro can be
// followed directly by a name, and the expected values are joined without a separator. The last
// tests cover how such a path, with its trailing backslash, is looked up on disk.
TEST_F(FolderMacrosTest, ExpansionFollowsTheDriveRuleThePercentRuleAndTheMacroList) {
  const std::string programFiles = GetFolderPath(Folder::ProgramFiles);
  const std::string windows = GetFolderPath(Folder::Windows);
  const std::string system = GetFolderPath(Folder::System);
  const std::string fonts = GetFolderPath(Folder::Fonts);
  // With relative set, Program Files is put before a path that is neither absolute nor led by a
  // macro; otherwise only the macros are replaced.
  struct Case {
    std::string path;
    bool relative;
    std::string expected;
  };
  // An absolute path is returned before any macro is looked at, so D:\%Windows% stays as it is. A
  // single percent sign, as in 50%Tools, does not prevent the prefix, but %Unknown%Tools gets none
  // although nothing in it is replaced. Macro names match by exact case. A backslash written after
  // a macro is kept, which doubles the one that ends the folder.
  const Case cases[] = {
      {"C:\\Tools", true, "C:\\Tools"},
      {"C:\\Tools", false, "C:\\Tools"},
      {"D:\\%Windows%", true, "D:\\%Windows%"},
      {"D:\\%Windows%", false, "D:\\%Windows%"},
      {"Tools", true, programFiles + "Tools"},
      {"Tools", false, "Tools"},
      {"", true, programFiles},
      {"", false, ""},
      {"50%Tools", true, programFiles + "50%Tools"},
      {"50%Tools", false, "50%Tools"},
      // Only ":\" at characters 2 and 3 counts as absolute.
      {"C:Tools", true, programFiles + "C:Tools"},
      {"\\\\server\\share", true, programFiles + "\\\\server\\share"},
      {"%ProgramFiles%Tools", true, programFiles + "Tools"},
      {"%ProgramFiles%\\Tools", true, programFiles + "\\Tools"},
      {"%programfiles%Tools", true, "%programfiles%Tools"},
      {"%PROGRAMFILES%Tools", false, "%PROGRAMFILES%Tools"},
      {"%Unknown%Tools", true, "%Unknown%Tools"},
      {"%InstallDir%Data", true, "%InstallDir%Data"},
      {"%StartMenuDir%", true, "%StartMenuDir%"},
      {"%System%%Fonts%", true, system + fonts},
      {"%Windows%a;%Windows%b", false, windows + "a;" + windows + "b"},
      {"%Windows%%Unknown%", true, windows + "%Unknown%"},
      {"x%Windows%y%System%z", false, "x" + windows + "y" + system + "z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandPathMacros(c.path, c.relative), c.expected)
        << c.path << (c.relative ? " (relative)" : "");
  }
}

TEST_F(FolderMacrosTest, ExpansionReplacesEachOfTheTenMacros) {
  // The macro name and the folder's own name can differ, as with %PureBasic%, so the pairs are
  // written out.
  const std::pair<const char*, Folder> macros[] = {
      {"%ProgramFiles%", Folder::ProgramFiles}, {"%Windows%", Folder::Windows},
      {"%System%", Folder::System},             {"%CommonFiles%", Folder::CommonFiles},
      {"%AppData%", Folder::AppData},           {"%StartUp%", Folder::StartUp},
      {"%QuickLaunch%", Folder::QuickLaunch},   {"%MyDocuments%", Folder::MyDocuments},
      {"%PureBasic%", Folder::DevelopmentEnvironment}, {"%Fonts%", Folder::Fonts},
  };
  for (const auto& [macro, folder] : macros) {
    // The added Sub keeps the check meaningful for a folder that is not found: its macro must
    // vanish and leave just Sub.
    EXPECT_EQ(ExpandPathMacros(std::string(macro) + "Sub", true), GetFolderPath(folder) + "Sub")
        << macro;
  }
}

TEST_F(FolderMacrosTest, EveryFolderIsEmptyOrEndsWithABackslash) {
  const Folder folders[] = {
      Folder::ProgramFiles, Folder::Windows,     Folder::System,
      Folder::CommonFiles,  Folder::AppData,     Folder::StartUp,
      Folder::QuickLaunch,  Folder::MyDocuments, Folder::DevelopmentEnvironment,
      Folder::Fonts,        Folder::Desktop,     Folder::Programs,
      Folder::CommonPrograms,
  };
  for (Folder folder : folders) {
    const std::string path = GetFolderPath(folder);
    // A folder may be absent on a given system, and back() must not be called on an empty string.
    if (!path.empty()) {
      EXPECT_EQ(path.back(), '\\') << path;
      EXPECT_EQ(path.find("\\\\"), std::string::npos) << path;
    }
  }
  // The folders every installation relies on are found.
  EXPECT_FALSE(GetFolderPath(Folder::ProgramFiles).empty());
  EXPECT_FALSE(GetFolderPath(Folder::Windows).empty());
  EXPECT_FALSE(GetFolderPath(Folder::System).empty());
  EXPECT_FALSE(GetFolderPath(Folder::Programs).empty());
  EXPECT_FALSE(GetFolderPath(Folder::Desktop).empty());
}

TEST_F(FolderMacrosTest, QuickLaunchLiesBelowApplicationData) {
  // No separator is added between the two parts, because the AppData path already ends in a
  // backslash.
  EXPECT_EQ(GetFolderPath(Folder::QuickLaunch),
            GetFolderPath(Folder::AppData) + "Microsoft\\Internet Explorer\\Quick Launch\\");
}

TEST_F(FolderMacrosTest, FileExistsIgnoresOneTrailingBackslashOnlyWhenAsked) {
  const std::string windows = GetFolderPath(Folder::Windows);
  // The check must stop the test here, since size() - 1 would wrap around for an empty path.
  ASSERT_FALSE(windows.empty());
  // Folders count as existing too. With true, one trailing backslash is removed before the lookup;
  // with false, the same path is not found.
  EXPECT_TRUE(FileExists(windows, true));
  EXPECT_FALSE(FileExists(windows, false));
  EXPECT_TRUE(FileExists(windows.substr(0, windows.size() - 1), false));
  EXPECT_FALSE(FileExists(windows + "no-such-entry-4711", true));
  // Two backslashes end this path; one is removed and the other still makes the lookup fail.
  EXPECT_FALSE(FileExists(windows + "\\", true));
}

}  // namespace
}  // namespace quorvel
