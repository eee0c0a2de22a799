// Wizard tests, host: choosing the language file from the description's list
// (automatic choice, the chooser window and its answers) and loading the text
// table from it, against the simulated Windows of the host platform layer.
#include "wizard/text_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "state/setup_state.h"
#include "platform/host/host_control.h"
#include "unit/wizard/text_keys.h"

namespace quorvel {
namespace {

// File names are appended directly, so the closing backslash is required.
const char kExtractDir[] = "C:\\TEMP\\{EXTRACT}\\";

// Sets up an empty extraction folder, a known title and version, and the texts in their reset
// state. Tests write their language files first and call LoadTexts afterwards.
class TextTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      // The sandbox name becomes a single folder name, and a slash would turn it into nested
      // folders.
      if (c == '/') c = '_';  // parameterised names hold slashes
    }
    root_ = ::testing::TempDir() + "quorvel-texts-" + std::to_string(getpid()) + "-" + name;
    std::filesystem::remove_all(root_);
    host::ResetSandbox(root_);
    // WriteLanguageFile does not create this folder, and an ofstream that cannot open its file
    // fails without a word.
    std::filesystem::create_directories(host::HostPath(kExtractDir));
    ResetSetup();
    // The built-in texts embed these two values, so they must be set before a test loads texts.
    // The prefix is needed because gtest's Test class has its own private Setup that would be
    // found first.
    quorvel::Setup().Titel = "Demo";
    quorvel::Setup().Version = "2.5";
    ResetTexts();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Binary mode writes the bytes exactly as given, including the \r\n line ends and any UTF-8
  // mark.
  static void WriteLanguageFile(const std::string& name, const std::string& content) {
    std::ofstream(host::HostPath(kExtractDir + name), std::ios::binary) << content;
  }

  std::string root_;
};

// Each file announces itself in Buttons/Next, so the loaded file shows.
void WriteMarkedLanguageFiles() {
  // "dutch" has no extension, which checks that the chooser copes with such a name. missing.lng
  // from the table below is deliberately not written.
  for (const char* name : {"deutsch.lng", "english.lng", "francais.lng", "dutch"}) {
    std::ofstream(host::HostPath(std::string(kExtractDir) + name), std::ios::binary)
        << "[Buttons]\r\nNext = from " << name << "\r\n";
  }
}

// One list and user language with the outcome expected. chooserItems also says whether the chooser
// may appear at all, and loadedFile is recognised by the marker text in the file.
struct ChoiceCase {
  const char* list;
  uint16_t userLanguage;
  int chooserAnswer;  // queued only when the chooser is expected
  std::vector<std::string> chooserItems;  // empty: the chooser must not appear
  const char* loadedFile;                 // nullptr: the built-in texts
};

// gtest calls this to print the parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << "list \"" << c.list << "\", user language 0x" << std::hex << c.userLanguage << std::dec
       << ", chooser answer " << c.chooserAnswer;
}

class LanguageChoiceTest : public TextTableTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Runs one row: the answer is queued before loading because LoadTexts opens the chooser itself.
// Without a loaded file, Buttons/Next reads "Next", the built-in text, which no marked file
// contains.
TEST_P(LanguageChoiceTest, LoadsTheChosenFile) {
  const ChoiceCase& c = GetParam();
  WriteMarkedLanguageFiles();
  host::SetUserLanguage(c.userLanguage);
  if (!c.chooserItems.empty()) host::QueueChooserAnswer(c.chooserAnswer);

  LoadTexts(kExtractDir, c.list);

  const std::string expected = c.loadedFile ? std::string("from ") + c.loadedFile : "Next";
  EXPECT_EQ(GetText("Buttons", "Next"), expected);
  if (c.chooserItems.empty()) {
    EXPECT_TRUE(host::ChooserCalls().empty());
  } else {
    // Stops the test here if no chooser was opened, as the next line reads the first call.
    ASSERT_EQ(host::ChooserCalls().size(), 1u);
    EXPECT_EQ(host::ChooserCalls()[0].items, c.chooserItems);
  }
}

// The chooser shows file names without their extension and with a leading space.
const std::vector<std::string> kGermanEnglish = {" deutsch", " english"};

// An entry is a file name, "#" and a language number, closed by "|". The number is compared with
// the low 9 bits of the user's language: 0x0407 gives 7, 0x0809 gives 9 and 0x040C gives 12. It is
// read as far as its digits go, so " 7" counts as 7 and "+9x" as 9, while "abc" matches no
// language used here. With "deutsch.lng#7|english.lng#9" only one entry is closed, so the first
// file is taken although the user's language is 9.
INSTANTIATE_TEST_SUITE_P(
    Lists, LanguageChoiceTest,
    ::testing::Values(
        // The user's language picks its entry without asking.
        ChoiceCase{"deutsch.lng#7|english.lng#9|", 0x0407, 0, {}, "deutsch.lng"},
        ChoiceCase{"deutsch.lng#7|english.lng#9|", 0x0809, 0, {}, "english.lng"},
        // Only the low 9 bits count: 0x0209 is English, not 521.
        ChoiceCase{"deutsch.lng#7|english.lng#9|", 0x0209, 0, {}, "english.lng"},
        ChoiceCase{"deutsch.lng#9|english.lng#9|", 0x0409, 0, {}, "english.lng"},  // last match
        ChoiceCase{"deutsch.lng# 7|english.lng#+9x|", 0x0809, 0, {}, "english.lng"},
        ChoiceCase{"deutsch.lng#7#de|english.lng#9|", 0x0407, 0, {}, "deutsch.lng"},
        ChoiceCase{"deutsch.lng#7|english.lng#9|francais.lng#12|", 0x040C, 0, {}, "francais.lng"},
        // No match: the chooser offers every entry; its answer decides.
        ChoiceCase{"deutsch.lng#7|english.lng#9|", 0x040C, 0, kGermanEnglish, "deutsch.lng"},
        ChoiceCase{"deutsch.lng#7|english.lng#9|", 0x040C, 1, kGermanEnglish, "english.lng"},
        ChoiceCase{"deutsch.lng#7|english.lng#9|", 0x040C, -1, kGermanEnglish, nullptr},  // Alt+F4
        ChoiceCase{"deutsch.lng#abc|dutch#19|", 0x0409, 1, {" deutsch", " dutch"}, "dutch"},
        // A final entry without "|" does not count for the chooser.
        ChoiceCase{"deutsch.lng#7|english.lng#9|francais.lng#12", 0x0410, 1, kGermanEnglish,
                   "english.lng"},
        // Fewer than two entries: the list's first file name, whatever the language.
        ChoiceCase{"deutsch.lng#7|english.lng#9", 0x0409, 0, {}, "deutsch.lng"},
        ChoiceCase{"english.lng#9|", 0x0407, 0, {}, "english.lng"},
        ChoiceCase{"english.lng", 0x0407, 0, {}, "english.lng"},
        ChoiceCase{"english.lng|", 0x0407, 0, {}, "english.lng"},
        ChoiceCase{"", 0x0407, 0, {}, nullptr},
        ChoiceCase{"missing.lng#7|", 0x0407, 0, {}, nullptr}));

// Language 12 is not in the list, and two entries are enough for the chooser to open. The answer
// -1 closes it without a choice, as only the layout matters here.
TEST_F(TextTableTest, ChooserHasItsFixedLayout) {
  host::SetUserLanguage(0x040C);
  host::QueueChooserAnswer(-1);
  LoadTexts(kExtractDir, "deutsch.lng#7|english.lng#9|");

  ASSERT_EQ(host::ChooserCalls().size(), 1u);
  const platform::ListChooserLayout& layout = host::ChooserCalls()[0].layout;
  EXPECT_EQ(layout.caption, " Quorvel");
  EXPECT_EQ(layout.clientWidth, 140);
  EXPECT_EQ(layout.clientHeight, 55);
  EXPECT_EQ(std::make_tuple(layout.list.x, layout.list.y, layout.list.width, layout.list.height),
            std::make_tuple(5, 5, 130, 200));
  EXPECT_EQ(std::make_tuple(layout.button.x, layout.button.y, layout.button.width,
                            layout.button.height),
            std::make_tuple(40, 32, 60, 18));
  EXPECT_EQ(layout.buttonText, "OK");
}

// Writes a different numbered text for every known pair and reads them all back, so two pairs that
// share a slot or are swapped are caught.
TEST_F(TextTableTest, EveryPairIsItsOwnText) {
  std::string file;
  std::string group;
  int n = 0;
  for (const test::TextKey& k : test::kAllTextKeys) {
    // A group's header is written when the group changes from the last key to this one, and the
    // assignment inside the expression remembers it for the next round.
    if (group != k.group) file += "[" + (group = k.group) + "]\r\n";
    file += std::string(k.key) + " = text " + std::to_string(n++) + "\r\n";
  }
  WriteLanguageFile("all.lng", file);
  LoadTexts(kExtractDir, "all.lng#9|");

  std::set<std::string> seen;
  // Numbering starts again so that the reading pass counts in step with the writing pass.
  n = 0;
  for (const test::TextKey& k : test::kAllTextKeys) {
    EXPECT_EQ(GetText(k.group, k.key), "text " + std::to_string(n++)) << k.group << "/" << k.key;
    seen.insert(std::string(k.group) + "/" + k.key);
  }
  // The set drops duplicates, so a pair listed twice lowers the count. Adding or removing a text
  // means changing this number along with the key list.
  EXPECT_EQ(seen.size(), 71u);
  // An unknown key or group yields an empty string rather than an error.
  EXPECT_EQ(GetText("Buttons", "Unknown"), "");
  EXPECT_EQ(GetText("Nowhere", "Next"), "");
  EXPECT_EQ(GetText("buttons", "next"), "");  // callers name texts exactly
}

// An empty list loads no file, so the built-in texts appear with the title and version filled in.
TEST_F(TextTableTest, DefaultsEmbedTitelAndVersionAtLoad) {
  LoadTexts(kExtractDir, "");
  const std::pair<test::TextKey, const char*> expected[] = {
      {{"Install", "Window"}, "Install 'Demo'"},
      {{"Page01", "Titel"}, "Welcome to the installation of\n'Demo'"},
      {{"Page01", "Msg1"}, "Quorvel will now install 'Demo' version 2.5 on your computer."},
      {{"Page05", "Titel1"}, "Installation of\n'Demo'"},
      {{"Page05", "Install"}, "Install Program 'Demo'"},
      {{"Requester", "RQ4_Msg"}, "Close Program 'Demo' first!"},
      {{"Requester", "RQ5_Msg"}, "Associate File Extension '$Extension' with the program?"},
      {{"Page01", "CopyRight"}, ""},
      {{"Buttons", "Finish"}, "Exit"},
      {{"Uninstaller", "Msg"}, "Program files And registry entries will be removed."},
  };
  for (const auto& [k, text] : expected) EXPECT_EQ(GetText(k.group, k.key), text) << k.key;

  // The values at load time count, and a title is taken as it is.
  quorvel::Setup().Titel = "A|B {Version}";
  // An empty version is inserted as nothing, which leaves the two spaces after "version" expected
  // below.
  quorvel::Setup().Version = "";
  // The texts were composed by the earlier load, so the new title shows only after loading again.
  LoadTexts(kExtractDir, "");
  EXPECT_EQ(GetText("Install", "Window"), "Install 'A|B {Version}'");
  // The "|" becomes a line break even though it came from the title, so the conversion follows the
  // insertion; the window text above keeps it. "{Version}" stays as it is, so an inserted title is
  // not searched for placeholders again.
  EXPECT_EQ(GetText("Page01", "Titel"), "Welcome to the installation of\n'A\nB {Version}'");
  EXPECT_EQ(GetText("Page01", "Msg1"), "Quorvel will now install 'A|B {Version}' version  on your computer.");
}

// Group and key names in the file match whatever their case, as "[page01]" and "TITEL" show, and
// blanks and tabs around a value are dropped. The "|" turns into a line break in the two titles
// only.
TEST_F(TextTableTest, FileTextsAreTakenAsWrittenExceptTheTwoTitles) {
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and the "e" of "en" would be one.
  WriteLanguageFile("deutsch.lng",
                    "; German\r\n"
                    "[page01]\r\n"
                    "TITEL = Willkommen zur Installation von|Demo\r\n"
                    "CopyRight =\r\n"
                    "[Page05]\r\n"
                    "Titel1=Installation von||Demo\r\n"
                    "[Requester]\r\n"
                    "RQ4_Msg =  Bitte '$Titel' schlie\xDF" "en|jetzt  \r\n"
                    "Unlisted = ignored\r\n"
                    "[Buttons]\r\n"
                    "Next  =\t  Weiter  \r\n"
                    "[Extra]\r\n"
                    "Next = ignored\r\n");
  LoadTexts(kExtractDir, "deutsch.lng#7|");

  EXPECT_EQ(GetText("Page01", "Titel"), "Willkommen zur Installation von\nDemo");
  // Every "|" counts by itself, so two in a row give an empty line.
  EXPECT_EQ(GetText("Page05", "Titel1"), "Installation von\n\nDemo");
  EXPECT_EQ(GetText("Page01", "CopyRight"), "");
  // "$Titel" is left for the place of use; other texts keep their "|".
  EXPECT_EQ(GetText("Requester", "RQ4_Msg"), "Bitte '$Titel' schlie\xDF" "en|jetzt");
  EXPECT_EQ(GetText("Buttons", "Next"), "Weiter");
  // Missing keys and groups keep their defaults.
  EXPECT_EQ(GetText("Buttons", "Yes"), "Yes");
  // The file has a Buttons group but no such key; Uninstaller below is missing as a whole. Both
  // fall back to the built-in text.
  EXPECT_EQ(GetText("Buttons", "No"), "No");
  EXPECT_EQ(GetText("Page01", "Msg2"), "Click 'Next' to continue installation.");
  EXPECT_EQ(GetText("Uninstaller", "Ready"), "Ready");
}

// The three leading bytes are the UTF-8 mark, which must not hide the first group. The two bytes
// C3 BC are one character in UTF-8 and come back as the single Latin-1 byte FC.
TEST_F(TextTableTest, Utf8LanguageFileIsReadAsLatin1) {
  WriteLanguageFile("deutsch.lng", "\xEF\xBB\xBF[Buttons]\r\nBack = Zur\xC3\xBC" "ck\r\n");
  LoadTexts(kExtractDir, "deutsch.lng");
  EXPECT_EQ(GetText("Buttons", "Back"), "Zur\xFC" "ck");
}

// A text from an earlier file must not survive a load that does not mention it.
TEST_F(TextTableTest, LaterLoadReplacesEveryText) {
  WriteLanguageFile("deutsch.lng", "[Buttons]\r\nNext = Weiter\r\n");
  LoadTexts(kExtractDir, "deutsch.lng");
  // Proves that the file was loaded; otherwise the last check would pass even if it had never been
  // read.
  ASSERT_EQ(GetText("Buttons", "Next"), "Weiter");
  LoadTexts(kExtractDir, "");
  EXPECT_EQ(GetText("Buttons", "Next"), "Next");
}

}  // namespace
}  // namespace quorvel
