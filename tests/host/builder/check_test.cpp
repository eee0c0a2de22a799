// Builder tests: the check. A table of broken product folders, each with
// exactly the lines the check prints; the shipped language files pass; build
// prints the same findings and still builds, --strict makes them errors.
#include <map>
#include <sstream>

#include "builder_fixture.h"
#include "language_code_pages.h"
#include "path_length_check.h"
#include "unit/wizard/text_keys.h"

namespace quorvel::pack::testing {
namespace {

// A product that passes: every file it names is there.
constexpr char kGoodIni[] =
    "[Info]\r\nTitel = Good\r\nVersion = 1.0\r\nPrgSize = 1 KB\r\n"
    "[Settings]\r\nProgExe = good.exe\r\nDefaultDir = %ProgramFiles%Good\r\nNoCopyExt = ini|\r\n"
    "[Task]\r\nStartMenu = 1\r\nDesktop = 1\r\n"
    "[StartMenue]\r\nDefaultDir = Good\r\nHelp = docs\\help.txt\r\n"
    "[UserTask]\r\nNumber = 2\r\nTask1 = 0|Good tool|good.exe|0|good.ico|-x\r\n"
    "Task2 = 5|extra.dll|extra.dll|%System%\r\n";

// Every text of the table, group by group, from the tests' own list.
std::string CompleteLanguageFile() {
  std::string text, group;
  for (const test::TextKey& key : test::kAllTextKeys) {
    // The inner assignment writes the header and remembers the group in one step. `group` starts
    // empty, so the first text opens a header too. Texts of one group must stand together in
    // kAllTextKeys: a group that came back later would get a second header, which the check
    // reports as a finding.
    if (group != key.group) text += "[" + (group = key.group) + "]\r\n";
    // The filler x is enough for a text to count as given.
    text += std::string(key.key) + " = x\r\n";
  }
  return text;
}

// What every description without PrgSize gets: the fixture's files need 1 KB.
const std::string kNoPrgSize =
    "setup.ini: Info/PrgSize: not set; the final page shows no disk space needed; write PrgSize = 1 KB";

// One row of the table. The expected lines are compared as a whole list, so their order and
// wording count as much as their number. The files come on top of those that MakeProduct writes
// for all cases.
struct CheckCase {
  const char* name;
  std::string setupIni;
  std::map<std::string, std::string> files;  // more files, relative to the product folder
  std::vector<std::string> lines;            // without the product folder's path
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

const std::vector<CheckCase>& Cases() {
  static const std::vector<CheckCase> cases = {
      {"good product", kGoodIni, {}, {}},
      {"misspelt group and keys",
       "[Info]\r\nTitle = X\r\n[StartMenu]\r\nProgLink = X\r\n[Settings]\r\nProgExe = good.exe\r\n"
       "Desktop = 1\r\nColour = red\r\n",
       {},
       {"setup.ini: Info/Titel: not set; the installer shows \"--- unkown ---\" as the product's name",
        kNoPrgSize,
        "setup.ini:2: Info/Title: unknown key \"Title\"; did you mean \"Titel\"?",
        "setup.ini:4: StartMenu/ProgLink: unknown group \"StartMenu\"; did you mean \"StartMenue\"?",
        "setup.ini:7: Settings/Desktop: unknown key in [Settings]; \"Desktop\" belongs in [Task]",
        "setup.ini:8: Settings/Colour: unknown key \"Colour\"; the installer does not read it"}},
      {"groups and keys the installer never reaches",
       "Titel = early\r\n[Info]\r\nTitel = A\r\ntitel = B\r\n[ Task ]\r\n[Info]\r\nVersion = 2\r\n"
       "[Settings]\r\n= lost\r\n",
       {},
       {kNoPrgSize,
        "setup.ini:1: Titel: stands before the first group; the installer does not read it",
        "setup.ini:4: Info/titel: given again (first on line 3); the installer reads only the first",
        "setup.ini:5:  Task : unknown group \" Task \": blanks inside the brackets are part of the name",
        "setup.ini:6: Info: a second [Info] (the first is on line 2); the installer reads only the first",
        "setup.ini:9: Settings: a line without a key name"}},
      {"numbers and switches",
       "[Info]\r\nTitel = N\r\n[Task]\r\nDesktop = yes\r\nStartMenu = 256\r\nReboot = 1 ; please\r\n"
       "StartProg = -1\r\n[UserTask]\r\nNumber = 40000\r\n",
       {},
       {kNoPrgSize,
        "setup.ini:4: Task/Desktop: \"yes\" is not a number; the installer reads it as 0",
        "setup.ini:5: Task/StartMenu: \"256\" counts as no: only the low 8 bits count",
        "setup.ini:6: Task/Reboot: \"1 ; please\" is not a number; the installer reads it as 1",
        "setup.ini:9: UserTask/Number: \"40000\" counts as negative: no task runs"}},
      {"folder macros",
       "[Info]\r\nTitel = M\r\n[Settings]\r\nDefaultDir = %ProgramFile%Maker\r\n[Settings]\r\n",
       {},
       {kNoPrgSize,
        "setup.ini:4: Settings/DefaultDir: unknown macro \"%ProgramFile%\"; did you mean \"%ProgramFiles%\"?",
        "setup.ini:5: Settings: a second [Settings] (the first is on line 3); the installer reads only the first"}},
      {"macro case, run-time macro, doubled backslash",
       "[Info]\r\nTitel = M\r\n[Settings]\r\nDefaultDir = %programfiles%A\r\n[Task]\r\n"
       "[UserTask]\r\nNumber = 2\r\nTask1 = 5|a.dll|a.dll|%InstallDir%%Fonts%\\x\r\n"
       "Task2 = 9|%InstallDir%lib|a.dll|1\r\n",
       {{"a.dll", "MZ"}},
       {kNoPrgSize,
        "setup.ini:4: Settings/DefaultDir: \"%programfiles%\" is not replaced: macros are written "
        "exactly, \"%ProgramFiles%\"",
        "setup.ini:8: UserTask/Task1: the destination folder: \"%Fonts%\" ends with a backslash "
        "already; \"%Fonts%\\\" gives two",
        "setup.ini:9: UserTask/Task2: the folder: \"%InstallDir%\" is not replaced here"}},
      {"task lines",
       "[Info]\r\nTitel = T\r\n[UserTask]\r\nNumber = 8\r\nTask1 = 5|only.txt\r\nTask2 = 7|x\r\n"
       "Task3 = shortcut|a|b\r\nTask4 = 6|HKCU|Software\\X|Name|V\r\nTask5 = 2|Web|http://x.invalid|x|\r\n"
       "Task6 = 10|good.exe|.txt|Text file|0||yes\r\nTask7 = 5|a|b|c|d|e\r\nTask08 = 1|a|good.exe\r\n"
       "Task9 = 0|x|good.exe\r\n",
       {},
       {kNoPrgSize,
        "setup.ini:4: UserTask/Task8: missing, though UserTask/Number counts it; the installer skips it",
        "setup.ini:5: UserTask/Task1: type 5 (copy a file) needs the source file (field 3 of "
        "5|destination name|source file|destination folder); the installer refuses the line",
        "setup.ini:6: UserTask/Task2: unknown task type 7; the types are 0 to 6, 8, 9 and 10",
        "setup.ini:7: UserTask/Task3: the task type \"shortcut\" is not a number; the installer "
        "reads it as 0",
        "setup.ini:8: UserTask/Task4: the root key \"HKCU\" is none of 2147483648 (HKEY_CLASSES_ROOT), "
        "2147483649 (HKEY_CURRENT_USER), 2147483650 (HKEY_LOCAL_MACHINE), 2147483651 (HKEY_USERS)",
        "setup.ini:9: UserTask/Task5: the icon index \"x\" is not a number; the installer reads it as 0",
        "setup.ini:10: UserTask/Task6: the extension \".txt\" starts with a dot; write it without",
        "setup.ini:10: UserTask/Task6: the ask first \"yes\" is neither 1 (ask) nor 0 (do not ask)",
        "setup.ini:11: UserTask/Task7: type 5 (copy a file) has 4 fields (5|destination name|source "
        "file|destination folder), this line 6; the rest is ignored",
        "setup.ini:11: UserTask/Task7: the source file \"b\" is not beside setup.ini",
        "setup.ini:12: UserTask/Task08: never read: the installer reads Task8",
        "setup.ini:13: UserTask/Task9: beyond UserTask/Number (8); it never runs"}},
      {"named files that are missing",
       Replace(Replace(kGoodIni, "ProgExe = good.exe", "ProgExe = godo.exe\r\nBitmap = side.bmp"),
               "[Task]\r\n", "[Task]\r\nScriptFile = after.ps1\r\n") +
           "[StartMenue]\r\nExe = \"tools\\run.exe\"\r\n",
       {{"after.ps1", "x"}, {"side.bmp", ""}},
       {"setup.ini:6: Settings/ProgExe: \"godo.exe\" is not among the files below files/; did you "
        "mean \"good.exe\"?",
        "setup.ini:11: Task/ScriptFile: \"after.ps1\" is neither .vbs nor .js; the installer does "
        "not run it",
        "setup.ini:21: StartMenue: a second [StartMenue] (the first is on line 14); the installer "
        "reads only the first"}},
      {"files in the wrong place",
       "[Info]\r\nTitel = W\r\n[Settings]\r\nProgExe = beside.exe\r\nBitmap = inside.bmp\r\n"
       "[UserTask]\r\nNumber = 1\r\nTask1 = 0|Tool|tool.exe|0|tool.ico\r\n",
       {{"beside.exe", "MZ"}, {"files/inside.bmp", "BM"}, {"files/tool.exe", "MZ"}},
       {kNoPrgSize,
        "setup.ini:4: Settings/ProgExe: \"beside.exe\" is not among the files below files/; it lies "
        "beside setup.ini, which is not installed",
        "setup.ini:5: Settings/Bitmap: \"inside.bmp\" is not beside setup.ini; files/ is installed, "
        "not unpacked for setup",
        "setup.ini:8: UserTask/Task1: the icon file \"tool.ico\" is not among the files below "
        "files/; did you mean \"good.ico\"?"}},
      {"language list and files",
       "[Info]\r\nTitel = L\r\n[Settings]\r\nLanguage = mine.lng#7|other.lng#x|klingon.lng#1|gone.lng#2\r\n",
       {{"mine.lng", "; mine\r\n" + CompleteLanguageFile() + "[Buttons]\r\nNxt = x\r\n[Button]\r\nBack = x\r\n"},
        {"other.lng", CompleteLanguageFile()},
        {"License.txt", "text"}},
       {kNoPrgSize,
        "setup.ini:4: Settings/Language: the last entry \"gone.lng#2\" has no closing \"|\"; the "
        "installer ignores it",
        "setup.ini:4: Settings/Language: the language number of \"other.lng#x\": \"x\" is not a "
        "number; the installer reads it as 0",
        "setup.ini:4: Settings/Language: \"klingon.lng\" is neither beside setup.ini nor among the "
        "shipped languages",
        "License.txt: License.txt: the installer does not look for this name; did you mean "
        "\"licence.txt\"?",
        "mine.lng:83: Buttons: a second [Buttons] (the first is on line 62); the installer reads "
        "only the first",
        "mine.lng:85: Button: unknown group \"Button\"; did you mean \"Buttons\"?"}},
      {"disk space that does not read as a size",
       Replace(kGoodIni, "PrgSize = 1 KB", "PrgSize = about twelve"), {},
       {"setup.ini:4: Info/PrgSize: \"about twelve\" does not read as a size (a number and B, KB, "
        "MB or GB); write PrgSize = 1 KB"}},
      {"disk space far from what files/ holds",
       Replace(kGoodIni, "PrgSize = 1 KB", "PrgSize = 1 MB"),
       {{"files/big.bin", std::string(3 * 1024 * 1024, 'b')}},
       {"setup.ini:4: Info/PrgSize: \"1 MB\" is far from the 3.1 MB that files/ holds; write "
        "PrgSize = 3.1 MB"}},
      {"disk space near enough",
       Replace(kGoodIni, "PrgSize = 1 KB", "PrgSize = 2,9 MB"),
       {{"files/big.bin", std::string(3 * 1024 * 1024, 'b')}},
       {}},
      {"paths too long below the default folder, C:\\Program Files (x86)\\Good\\",
       kGoodIni,
       {{"files/" + std::string(230, 'a') + ".x", ""},
        {"files/" + std::string(229, 'b') + ".x", ""},  // 259 characters: fits
        {"files/" + std::string(225, 'd') + "/c.x", ""}},
       {"files/" + std::string(230, 'a') + ".x: Settings/DefaultDir: installed in C:\\Program "
        "Files (x86)\\Good\\ its path would be 260 characters long; Windows opens at most 259, so "
        "the file would not be installed",
        "files/" + std::string(225, 'd') + "/c.x: Settings/DefaultDir: installed in C:\\Program "
        "Files (x86)\\Good\\ its path would be 257 characters long (265 for the temporary file of "
        "an update); Windows opens at most 259, so the file would not be installed"}},
      {"no-copy list",
       "[Info]\r\nTitel = C\r\n[Settings]\r\nNoCopyExt = .ini|txt |cfg\r\n", {},
       {kNoPrgSize,
        "setup.ini:4: Settings/NoCopyExt: the last extension \"cfg\" has no closing \"|\"; the "
        "installer ignores it",
        "setup.ini:4: Settings/NoCopyExt: \".ini\" starts with a dot; write the extension without it",
        "setup.ini:4: Settings/NoCopyExt: \"txt \" holds a blank; extensions are compared exactly"}},
  };
  return cases;
}

// The line end after the last line adds no empty line, and empty text gives an empty list. A
// product without findings therefore equals an expected list of {}.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Adds to the builder fixture a product made from a table row and a check run whose lines can be
// compared. MakeProduct comes before CheckLines or Build, which work on whatever lies in `product`
// at that moment.
class CheckTest : public BuilderTest {
 protected:
  void MakeProduct(const CheckCase& c) {
    // Clears the fixture's own product and the files of the case before. A leftover file could
    // satisfy a name that this case expects to be missing, or cause a finding of its own.
    std::filesystem::remove_all(product);
    WriteFileAt(product + "/setup.ini", c.setupIni);
    // These four files are what kGoodIni names: three to be installed, below files/, and extra.dll
    // beside setup.ini as the source of its copy task. Rows with another setup.ini get them too,
    // which is why "good.exe" and "good.ico" turn up as suggestions for names not found.
    WriteFileAt(product + "/files/good.exe", "MZ");
    WriteFileAt(product + "/files/docs/help.txt", "help");
    WriteFileAt(product + "/files/good.ico", "icon");
    WriteFileAt(product + "/extra.dll", "MZ");
    // Written last, so a row can also replace one of the files above. WriteFileAt makes missing
    // parent folders, so names such as files/tool.exe work.
    for (const auto& [name, bytes] : c.files) WriteFileAt(product + "/" + name, bytes);
  }
  // The printed lines with the product folder's path taken off.
  std::vector<std::string> CheckLines(ToolRun* run, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"check", product};
    // Extra options go after the folder, as in "check product --strict".
    args.insert(args.end(), extra.begin(), extra.end());
    *run = Run(args);
    std::vector<std::string> lines;
    // The loop takes a copy of the line, since the path is cut from it below.
    for (std::string line : LinesOf(run->out)) {
      // The length includes the slash after the folder, so "setup.ini:2: ..." is what remains. A
      // line that does not start with the folder is kept whole and would show up as a difference.
      if (line.compare(0, product.size() + 1, product + "/") == 0) line.erase(0, product.size() + 1);
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(CheckTest, BrokenDescriptionsGiveExactlyTheirLines) {
  for (const CheckCase& c : Cases()) {
    MakeProduct(c);
    ToolRun run;
    // EXPECT lets the remaining rows run after a failure, and the row's name says which one
    // failed.
    EXPECT_EQ(CheckLines(&run), c.lines) << c.name;
    // Findings alone leave the exit code at 0; --strict is what changes it.
    EXPECT_EQ(run.code, 0) << c.name;
  }
}

TEST(AssumedInstallFolder, ExpandsDefaultDirAsTheInstallerWould) {
  const struct {
    const char *defaultDir, *folder;
  } cases[] = {
      {"%ProgramFiles%Good", "C:\\Program Files (x86)\\Good\\"},
      {"Vendor\\Tool", "C:\\Program Files (x86)\\Vendor\\Tool\\"},
      {"", "C:\\Program Files (x86)\\"},
      {"100%Tool", "C:\\Program Files (x86)\\100%Tool\\"},
      {"D:\\Tools\\", "D:\\Tools\\"},
      {"%Windows%Tool", "C:\\Windows\\Tool\\"},
      {"%CommonFiles%Vendor", "C:\\Program Files (x86)\\Common Files\\Vendor\\"},
      {"%AppData%Tool", ""},  // a user's folder: its length is the user's
      {"D:\\%AppData%\\", "D:\\%AppData%\\"},  // a drive's path keeps its text
  };
  for (const auto& c : cases) EXPECT_EQ(AssumedInstallFolder(c.defaultDir), c.folder) << c.defaultDir;
}

TEST_F(CheckTest, StrictMakesFindingsErrors) {
  MakeProduct(Cases()[1]);
  ToolRun run;
  EXPECT_EQ(CheckLines(&run, {"--strict"}).size(), Cases()[1].lines.size());
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("6 findings (--strict: an error)"), std::string::npos) << run.err;
  MakeProduct(Cases()[0]);
  CheckLines(&run, {"--strict"});
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

TEST_F(CheckTest, BuildWarnsAndBuildsUnlessStrict) {
  MakeProduct(Cases()[1]);
  ToolRun run = Build(installer);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("/setup.ini:2: Info/Title: unknown key \"Title\"; did you mean \"Titel\"?\n"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(Exists(installer));
  std::filesystem::remove(installer);
  run = Run({"build", product, "-o", installer, "--stub", stub, "--strict"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("6 findings; --strict builds nothing"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists(installer));
}

// Each code page's shipped files together, in a build for that code page.
TEST_F(CheckTest, ShippedLanguageFilesHaveEveryText) {
  std::map<unsigned, std::string> lists;
  for (const ShippedLanguage& row : kShippedLanguages) {
    lists[row.codePage] += std::string(row.file) + "#" + std::to_string(row.language) + "|";
  }
  CheckCase all{"all languages", "", {}, {}};
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_SOURCE_DIR "/languages")) {
    all.files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  }
  EXPECT_EQ(all.files.size(), std::size(kShippedLanguages));
  for (const auto& [codePage, list] : lists) {
    all.setupIni = "[Info]\r\nTitel = All\r\nPrgSize = 1 KB\r\n[Settings]\r\nLanguage = " + list + "\r\n";
    MakeProduct(all);
    ToolRun run;
    EXPECT_EQ(CheckLines(&run, {"--codepage", std::to_string(codePage)}), std::vector<std::string>())
        << codePage;
  }
}

// A listed file that reaches the installer in another code page than the
// build's: a shipped one, or the product's own 8-bit file of a shipped name.
// ASCII (english.lng) reads alike in any, and UTF-8 (svenska.lng, with
// guillemets that 1251 and 1252 both hold) is converted.
TEST_F(CheckTest, WarnsOfLanguageFilesOfAnotherCodePage) {
  WriteFileAt(languages + "/russian.lng", "; \xC4\xE0\xEB\xE5\xE5\r\n" + CompleteLanguageFile());
  CheckCase mixed{"code pages",
                  "[Info]\r\nTitel = M\r\nPrgSize = 1 KB\r\n[Settings]\r\nProgExe = good.exe\r\n"
                  "Language = russian.lng#25|english.lng#9|polski.lng#21|svenska.lng#29|\r\n",
                  {{"polski.lng", "; Dalej \xB9\r\n" + CompleteLanguageFile()},
                   {"svenska.lng", "; \xC2\xAB" "N\xC2\xBB\r\n" + CompleteLanguageFile()}},
                  {}};
  MakeProduct(mixed);
  const std::string tail = ": a Windows of that code page shows its letters as others; build with --codepage ";
  ToolRun run;
  EXPECT_EQ(CheckLines(&run),
            (std::vector<std::string>{
                "setup.ini:6: Settings/Language: \"russian.lng\" (Russian) is written in code page "
                "1251, this build is for 1252" + tail + "1251",
                "setup.ini:6: Settings/Language: \"polski.lng\" (Polish) is written in code page "
                "1250, this build is for 1252" + tail + "1250"}));
  EXPECT_EQ(CheckLines(&run, {"--codepage", "1251"}),
            (std::vector<std::string>{
                "setup.ini:6: Settings/Language: \"polski.lng\" (Polish) is written in code page "
                "1250, this build is for 1251" + tail + "1250"}));
}

TEST_F(CheckTest, LanguageFileLackingTextsNamesEach) {
  CheckCase lacking{"lacking", "[Info]\r\nTitel = X\r\nPrgSize = 1 KB\r\n[Settings]\r\nLanguage = short.lng#9|\r\n",
                    {{"short.lng", std::string("[Buttons]\r\nNext = N\r\nNxt = x\r\n")}}, {}};
  MakeProduct(lacking);
  ToolRun run;
  std::vector<std::string> lines = CheckLines(&run);
  // 70 texts with a default, one of them given, and the misspelt key.
  ASSERT_EQ(lines.size(), 70u);
  EXPECT_EQ(lines[0], "short.lng: Install/Window: missing; the installer shows the English default");
  EXPECT_EQ(lines.back(), "short.lng:3: Buttons/Nxt: unknown key \"Nxt\"; did you mean \"Next\"?");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "short.lng:1: Buttons/Back: missing; the installer shows the English default"),
            lines.end());
}

}  // namespace
}  // namespace quorvel::pack::testing
