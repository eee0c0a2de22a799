// Integration tests, host: shortcut files and the start-menu step, read back
// through the host layer's link files: the icon rule, the program shortcut,
// the five start-menu shortcuts with their conditions, names and folders.
#include "integration/shortcuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/setup_state.h"
#include "integration/folders.h"
#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/shell.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

// Each test fills the global SetupState, usually writes a setup.ini, calls one of the link-making
// functions and then loads the resulting .lnk files back to compare their fields. The link makers
// hand back nothing the tests use, so the files on the simulated disk and Setup().StartMenuDir are
// the evidence. State must be set before the call, because program name, link name, parameters and
// install folder are taken from SetupState and the optional shortcuts from setup.ini. Folder
// listings show which shortcuts were made, and ExpectLink shows what they hold.
constexpr char kExtractDir[] = "C:\\TEMP\\{EXTRACT}\\";
constexpr char kInstallDir[] = "C:\\Program Files\\Demo App\\";

class ShortcutsTest : public IntegrationTest {
 protected:
  // The base set-up runs first, then the extract folder is made, since an ofstream does not create
  // folders and setup.ini is written there. InstallDir ends in a backslash, which lets the tests
  // build paths by plain joining.
  void SetUp() override {
    IntegrationTest::SetUp();
    platform::MakeSureFolderPathExists(kExtractDir);
    SetupState& setup = quorvel::Setup();
    setup.SetupIni = std::string(kExtractDir) + "setup.ini";
    setup.InstallDir = kInstallDir;
    setup.ProgExe = "demo.exe";
    setup.ProgLink = "Demo App";
    setup.ProgParameter = "/fast";
  }

  // Replaces the whole setup.ini, so a loop may call it once per case. The stream is a temporary
  // and closes at the end of the statement, which puts the bytes on disk before the code under
  // test reads them.
  static void WriteStartMenueGroup(const std::string& keys) {
    std::ofstream(host::HostPath(quorvel::Setup().SetupIni), std::ios::binary)
        << "[Info]\r\nTitel = Demo\r\n[StartMenue]\r\n" << keys;
  }

  // Sorting makes the comparison independent of listing order. The order is by byte, so capitals
  // come before small letters and "my.lnk" follows "Uninstall.lnk" in expected lists.
  static std::vector<std::string> LinkFilesIn(const std::string& folder) {
    std::vector<std::string> names = platform::FilesInFolder(folder);
    std::sort(names.begin(), names.end());
    return names;
  }
};

// What a saved link must hold; the installer's fixed values are checked too.
void ExpectLink(const std::string& path, const std::string& target, const std::string& workingFolder,
                const std::string& arguments, const std::string& iconFile) {
  platform::ShellLinkData link;
  // ASSERT leaves only this helper, not the calling test, so the caller goes on with its next
  // link. It also keeps the checks below from reading a link that was not loaded.
  ASSERT_TRUE(platform::LoadShellLink(path, &link)) << path;
  EXPECT_EQ(link.target, target) << path;
  EXPECT_EQ(link.workingFolder, workingFolder) << path;
  EXPECT_EQ(link.arguments, arguments) << path;
  EXPECT_EQ(link.iconFile, iconFile) << path;
  EXPECT_EQ(link.iconIndex, 0) << path;
  EXPECT_EQ(link.showCommand, 1) << path;
  EXPECT_EQ(link.description, "") << path;
  EXPECT_EQ(link.hotkey, 0) << path;
}

// The icon as passed to CreateShellLink, and the icon file and index the saved link must hold.
struct IconCase {
  std::string iconFile;
  int iconIndex;
  std::string expectedFile;
  int expectedIndex;
};

TEST_F(ShortcutsTest, TheBarStandsForTheTargetAndMinusOneForIconZero) {
  const std::string target = "C:\\Tools\\tool.exe";
  // File and index are treated separately: ("|", -1) becomes the target with index 0, while ("|",
  // 3) keeps its 3. An empty icon file stays empty and is not replaced by the target.
  const IconCase cases[] = {
      {"|", 0, target, 0},
      {"|", -1, target, 0},
      {"|", 3, target, 3},
      {"C:\\Tools\\icons.dll", -1, "C:\\Tools\\icons.dll", 0},
      {"C:\\Tools\\icons.dll", 7, "C:\\Tools\\icons.dll", 7},
      {"", 0, "", 0},
  };
  const std::string desktop = GetFolderPath(Folder::Desktop);
  for (const IconCase& c : cases) {
    const std::string file = desktop + "tool.lnk";
    // Every case saves to the same tool.lnk, so a later save has to replace the earlier link. Show
    // command, note and hotkey are given telling values so that a dropped argument shows up below.
    CreateShellLink(target, file, "C:\\Tools\\", "-x", 3, "note", 0x0654, c.iconFile, c.iconIndex);
    platform::ShellLinkData link;
    ASSERT_TRUE(platform::LoadShellLink(file, &link)) << c.iconFile;
    EXPECT_EQ(link.iconFile, c.expectedFile) << c.iconFile << "," << c.iconIndex;
    EXPECT_EQ(link.iconIndex, c.expectedIndex) << c.iconFile << "," << c.iconIndex;
    EXPECT_EQ(link.target, target);
    EXPECT_EQ(link.workingFolder, "C:\\Tools\\");
    EXPECT_EQ(link.arguments, "-x");
    EXPECT_EQ(link.showCommand, 3);
    EXPECT_EQ(link.description, "note");
    EXPECT_EQ(link.hotkey, 0x0654);
  }
}

TEST_F(ShortcutsTest, ALinkIntoAMissingFolderIsNotMadeAndNoFolderIsCreated) {
  const std::string folder = GetFolderPath(Folder::Desktop) + "Missing\\";
  // The call reports nothing here; the test looks for the folder itself, since saving must not
  // create it as a side effect.
  CreateShellLink("C:\\x.exe", folder + "x.lnk", "", "", 1, "", 0, "|", 0);
  EXPECT_FALSE(FileExists(folder, true));
}

TEST_F(ShortcutsTest, ProgramLinkPointsAtTheInstalledProgram) {
  const std::string file = GetFolderPath(Folder::Desktop) + "Demo App.lnk";
  // Only the link's path is passed in. Target and icon come from InstallDir plus ProgExe, the
  // arguments from ProgParameter.
  CreateProgramLink(file);
  ExpectLink(file, std::string(kInstallDir) + "demo.exe", kInstallDir, "/fast",
             std::string(kInstallDir) + "demo.exe");
}

TEST_F(ShortcutsTest, StartMenuGroupWithAllFiveShortcutsInNestedFolders) {
  // The key is spelled "Unistall" in the file format, while the shortcut it produces is named
  // "Uninstall".
  WriteStartMenueGroup(
      "Help = docs\\manual.chm\r\nURL = https://example.test/demo\r\n"
      "Exe = tools\\my.viewer.v2.exe\r\nUnistall = 1\r\n");
  CreateStartMenuLinks("Maker\\Demo App\\");
  const std::string dir = GetFolderPath(Folder::Programs) + "Maker\\Demo App\\";
  // The full folder, with its closing backslash, is stored in SetupState, where later steps can
  // read it.
  EXPECT_EQ(quorvel::Setup().StartMenuDir, dir);
  EXPECT_EQ(LinkFilesIn(dir), (std::vector<std::string>{"Demo App.lnk", "Help.lnk", "Homepage.lnk",
                                                        "Uninstall.lnk", "my.lnk"}));
  const std::string install = kInstallDir;
  ExpectLink(dir + "Demo App.lnk", install + "demo.exe", install, "/fast", install + "demo.exe");
  // The name ends at the first dot, so "my.viewer.v2.exe" gives "my". The working folder is the
  // program's own "tools\", whereas Help keeps the install folder although its file lies in
  // "docs\".
  ExpectLink(dir + "my.lnk", install + "tools\\my.viewer.v2.exe", install + "tools\\", "",
             install + "tools\\my.viewer.v2.exe");
  ExpectLink(dir + "Help.lnk", install + "docs\\manual.chm", install, "", install + "docs\\manual.chm");
  // A web shortcut has the address as its target, no working folder, and borrows its icon from
  // url.dll.
  ExpectLink(dir + "Homepage.lnk", "https://example.test/demo", "", "",
             "C:\\WINDOWS\\system32\\url.dll");
  ExpectLink(dir + "Uninstall.lnk", install + "Uninstall.exe", install, "", install + "Uninstall.exe");
}

struct FolderNameCase {
  const char* name;
  std::string folderName, progExe;
  std::string expectedBelowPrograms;
};

TEST_F(ShortcutsTest, StartMenuFolderNameAndItsDefault) {
  // The default is ProgExe up to its first dot: "demo.tool.exe" gives "demo\", and "demo" without
  // a dot is taken whole.
  const FolderNameCase cases[] = {
      {"given without backslash", "Demo", "demo.exe", "Demo\\"},
      {"given with backslash", "Demo\\", "demo.exe", "Demo\\"},
      {"empty: program name", "", "demo.tool.exe", "demo\\"},
      {"empty: program without dot", "", "demo", "demo\\"},
  };
  WriteStartMenueGroup("");
  for (const FolderNameCase& c : cases) {
    quorvel::Setup().ProgExe = c.progExe;
    CreateStartMenuLinks(c.folderName);
    const std::string dir = GetFolderPath(Folder::Programs) + c.expectedBelowPrograms;
    EXPECT_EQ(quorvel::Setup().StartMenuDir, dir) << c.name;
    EXPECT_TRUE(FileExists(dir, true)) << c.name;
    EXPECT_EQ(LinkFilesIn(dir), std::vector<std::string>{"Demo App.lnk"}) << c.name;
    // The last two cases share a folder but differ in ProgExe, so this also proves that a second
    // run rewrites the link's target.
    ExpectLink(dir + "Demo App.lnk", kInstallDir + c.progExe, kInstallDir, "/fast",
               kInstallDir + c.progExe);
  }
}

TEST_F(ShortcutsTest, WithoutProgramAndFolderNameTheShortcutsGoIntoThePrograms) {
  WriteStartMenueGroup("Unistall = 1\r\n");
  // With no program there is no program shortcut, and no name from which a default folder could be
  // derived.
  quorvel::Setup().ProgExe = "";
  const std::string programs = GetFolderPath(Folder::Programs);
  CreateStartMenuLinks("");
  // An empty name still gets its backslash, so the separator is doubled.
  EXPECT_EQ(quorvel::Setup().StartMenuDir, programs + "\\");
  EXPECT_EQ(LinkFilesIn(programs), std::vector<std::string>{"Uninstall.lnk"});
}

TEST_F(ShortcutsTest, EmptyProgLinkNamesTheProgramShortcutDotLnk) {
  WriteStartMenueGroup("");
  // The file name is ProgLink plus ".lnk" with no fallback, so an empty name leaves just the
  // extension.
  quorvel::Setup().ProgLink = "";
  CreateStartMenuLinks("Demo");
  EXPECT_EQ(LinkFilesIn(quorvel::Setup().StartMenuDir), std::vector<std::string>{".lnk"});
}

TEST_F(ShortcutsTest, OnlyTheLowEightBitsOfUnistallCount) {
  // Worked through: 256 and 512 have a zero low byte and count as off, 257 leaves 1, and -1 leaves
  // 255, which is on.
  const std::pair<const char*, bool> values[] = {
      {"0", false}, {"1", true}, {"256", false}, {"257", true}, {"-1", true}, {"512", false},
  };
  for (const auto& [value, made] : values) {
    WriteStartMenueGroup(std::string("Unistall = ") + value + "\r\n");
    // One folder per value, so an Uninstall.lnk made for an earlier value cannot be mistaken for
    // this one's.
    const std::string folder = std::string("Unistall ") + value;
    CreateStartMenuLinks(folder);
    EXPECT_EQ(FileExists(quorvel::Setup().StartMenuDir + "Uninstall.lnk", false), made) << value;
  }
}

TEST_F(ShortcutsTest, WithoutDescriptionOnlyTheProgramShortcutIsMade) {
  // This test writes no setup.ini, so the conditions of the optional shortcuts find nothing to
  // read.
  CreateStartMenuLinks("Demo");
  EXPECT_EQ(LinkFilesIn(quorvel::Setup().StartMenuDir), std::vector<std::string>{"Demo App.lnk"});
}

TEST_F(ShortcutsTest, LanguageTextsNameTheShortcutsWithoutTheirBlanks) {
  WriteStartMenueGroup("Help = h.chm\r\nURL = https://example.test/\r\nUnistall = 1\r\n");
  std::ofstream(host::HostPath(std::string(kExtractDir) + "own.lng"), std::ios::binary)
      << "[Install]\r\nHelp = Hilfe\r\nHomepage = Web Seite\r\nUninstall = Entfernen\r\n";
  // The texts must be loaded before the links are made, as the file names come from them. Blanks
  // around the equals sign go, the one inside "Web Seite" stays, and the program shortcut keeps
  // ProgLink.
  LoadTexts(kExtractDir, "own.lng");
  CreateStartMenuLinks("Demo");
  EXPECT_EQ(LinkFilesIn(quorvel::Setup().StartMenuDir),
            (std::vector<std::string>{"Demo App.lnk", "Entfernen.lnk", "Hilfe.lnk", "Web Seite.lnk"}));
}

TEST_F(ShortcutsTest, AnExistingStartMenuFolderIsUsedAsItIs) {
  const std::string dir = GetFolderPath(Folder::Programs) + "Demo\\";
  MakeDirectoryPath(dir);
  // A file put there beforehand must survive, which shows the folder is neither emptied nor made
  // anew.
  std::ofstream(host::HostPath(dir + "keep.txt"), std::ios::binary) << "x";
  CreateStartMenuLinks("Demo");
  EXPECT_EQ(LinkFilesIn(dir), (std::vector<std::string>{"Demo App.lnk", "keep.txt"}));
}

}  // namespace
}  // namespace quorvel
