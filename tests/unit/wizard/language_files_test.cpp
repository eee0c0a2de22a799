// Wizard tests, both targets: every language file in languages/. Each must
// give every text of the table from the file itself, in the Windows code
// page its header names, with CRLF line ends and the placeholders its places
// of use substitute.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "state/setup_state.h"
#include "payload/ini_document.h"
#include "text/code_page.h"
#include "unit/source_files.h"
#include "unit/wizard/text_keys.h"
#include "wizard/text_table.h"

namespace quorvel {
namespace {

std::string LanguageFolder() { return test::SourcePath("languages/"); }

std::string RawBytes(const std::string& name) { return test::SourceBytes("languages/" + name); }

// Every *.lng of the folder, so that a new language is held to the same
// rules without being listed here.
std::vector<std::string> ShippedFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(test::SourcePath("languages"))) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lng") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The number of the second comment line, "; Windows code page 1251; ...";
// 0 when the file does not say.
unsigned HeaderCodePage(const std::string& bytes) {
  const std::string kLead = "; Windows code page ";
  const size_t line = bytes.find("\r\n");
  if (line == std::string::npos || bytes.compare(line + 2, kLead.size(), kLead) != 0) return 0;
  unsigned codePage = 0;
  for (size_t i = line + 2 + kLead.size(); i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
    codePage = codePage * 10 + unsigned(bytes[i] - '0');
  }
  return codePage;
}

class LanguageFileTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ResetSetup();
    quorvel::Setup().Titel = "Demo";
    quorvel::Setup().Version = "2.5";
    LoadTexts(LanguageFolder(), GetParam());
  }
};

TEST_P(LanguageFileTest, EveryTextComesFromTheFile) {
  IniDocument file;
  ASSERT_NE(file.Open(LanguageFolder() + GetParam()), 0);
  const std::string kAbsent = "\x01 absent";
  for (const test::TextKey& k : test::kAllTextKeys) {
    file.SelectGroup(k.group);
    std::string value = file.ReadString(k.key, kAbsent.c_str());
    ASSERT_NE(value, kAbsent) << k.group << "/" << k.key;
    const bool copyright = std::string(k.group) == "Page01" && std::string(k.key) == "CopyRight";
    // A language cannot know a product's copyright note: empty on purpose.
    EXPECT_EQ(value.empty(), copyright) << k.group << "/" << k.key;
    const bool titleWithBreaks = std::string(k.key) == "Titel1" ||
                                 (std::string(k.group) == "Page01" && std::string(k.key) == "Titel");
    if (titleWithBreaks) {
      EXPECT_NE(value.find('|'), std::string::npos) << k.group << "/" << k.key;
      for (char& c : value) {
        if (c == '|') c = '\n';
      }
    }
    EXPECT_EQ(GetText(k.group, k.key), value) << k.group << "/" << k.key;
  }
}

TEST_P(LanguageFileTest, KeepsPlaceholdersAndProductName) {
  EXPECT_NE(GetText("Requester", "RQ4_Msg").find("$Titel"), std::string::npos);
  EXPECT_NE(GetText("Requester", "RQ5_Msg").find("$Extension"), std::string::npos);
  for (const auto& [group, key] : {std::pair{"Install", "Msg4"}, {"Page01", "Msg1"},
                                   {"Page05", "RunProg"}, {"Requester", "RQ4_Titel"}}) {
    EXPECT_NE(GetText(group, key).find("Quorvel"), std::string::npos) << group << "/" << key;
  }
  // No substitution happens at load for file texts: a "$Titel" elsewhere
  // would reach the screen as it stands.
  for (const test::TextKey& k : test::kAllTextKeys) {
    if (std::string(k.key) == "RQ4_Msg") continue;
    EXPECT_EQ(GetText(k.group, k.key).find('$') != std::string::npos, std::string(k.key) == "RQ5_Msg")
        << k.group << "/" << k.key;
  }
}

TEST_P(LanguageFileTest, IsInTheCodePageItsHeaderNamesWithCrLf) {
  const std::string bytes = RawBytes(GetParam());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.compare(0, 25, "; Quorvel language file: "), 0) << "first line names the language";
  const unsigned codePage = HeaderCodePage(bytes);
  std::string why;
  ASSERT_TRUE(CodePageSupported(codePage, &why)) << "header code page " << codePage << ": " << why;
  std::string utf8;
  ConversionStop stop;
  EXPECT_TRUE(CodePageToUtf8(codePage, bytes, &utf8, &stop))
      << "byte " << stop.offset << " is not defined in code page " << codePage;
  // A file saved as UTF-8 by mistake would mostly pass the line above.
  EXPECT_TRUE(IsAscii(bytes) || !IsUtf8(bytes)) << "UTF-8, not code page " << codePage;
  EXPECT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no byte-order mark: 8-bit text";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (bytes[i] == '\r') {
      ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n');
    }
  }
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFileTest, ::testing::ValuesIn(ShippedFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

// One text per file in the letters of its language, as the bytes of its
// code page, so that a file written in a neighbouring code page (ISO 8859-2
// for 1250, say) is caught where both tables are defined.
struct LetterCase {
  const char* file;
  const char* group;
  const char* key;
  const char* codePageText;
};

void PrintTo(const LetterCase& c, std::ostream* out) { *out << c.file; }

constexpr LetterCase kLetterCases[] = {
    {"english.lng", "Buttons", "Finish", "Exit"},
    {"deutsch.lng", "Buttons", "Back", "Zur\xFC" "ck"},
    {"francais.lng", "Buttons", "Back", "Pr\xE9" "c\xE9" "dent"},
    {"espanol.lng", "Buttons", "Yes", "S\xED"},
    {"italiano.lng", "Buttons", "Yes", "S\xEC"},
    {"portugues.lng", "Buttons", "No", "N\xE3o"},
    {"nederlands.lng", "FileVersion", "Window", "Bestand kopi\xEBren"},
    {"svenska.lng", "Buttons", "Next", "N\xE4sta"},
    {"dansk.lng", "Buttons", "Next", "N\xE6ste"},
    {"norsk.lng", "Install", "Msg0", "N\xF8" "dvendig diskplass:"},
    {"suomi.lng", "Buttons", "Yes", "Kyll\xE4"},
    // 1254: dotted capital I and dotless i.
    {"turkce.lng", "Buttons", "Next", "\xDDleri"},
    {"turkce.lng", "Install", "Ready", "Tamamland\xFD"},
    // 1251: "Далее", "Далі", "Напред".
    {"russian.lng", "Buttons", "Next", "\xC4\xE0\xEB\xE5\xE5"},
    {"ukrainian.lng", "Buttons", "Next", "\xC4\xE0\xEB\xB3"},
    {"bulgarian.lng", "Buttons", "Next", "\xCD\xE0\xEF\xF0\xE5\xE4"},
    // 1250: "Înapoi" ("Ieşire" with the cedilla form of s); ą and ż, š and
    // ť where ISO 8859-2 differs; ő, ć, č.
    {"romana.lng", "Buttons", "Back", "\xCEnapoi"},
    {"romana.lng", "Buttons", "Finish", "Ie\xBAire"},
    {"polski.lng", "FileVersion", "FrameOld", "Bie\xBF\xB9" "ca wersja pliku"},
    {"cesky.lng", "Buttons", "Next", "Dal\x9A\xED"},
    {"slovensky.lng", "Buttons", "Back", "Sp\xE4\x9D"},
    {"magyar.lng", "Uninstaller", "Status", "Az elt\xE1vol\xEDt\xE1s befejez\xF5" "d\xF6tt."},
    {"hrvatski.lng", "Install", "Help", "Pomo\xE6"},
    {"slovenscina.lng", "Buttons", "Cancel", "Prekli\xE8i"},
    // 1253: "Άκυρο", whose capital alpha with tonos is 0xA2, not ISO 8859-7's 0xB6.
    {"greek.lng", "Buttons", "Cancel", "\xA2\xEA\xF5\xF1\xEF"},
    // 1257: õ, ā, Į.
    {"eesti.lng", "Page02", "AcceptYes", "N\xF5ustun lepinguga"},
    {"latviesu.lng", "Buttons", "Next", "T\xE2l\xE2k"},
    {"lietuviu.lng", "Buttons", "Install", "\xC1" "diegti"},
};

class LanguageLettersTest : public ::testing::TestWithParam<LetterCase> {};

TEST_P(LanguageLettersTest, TextHasTheCodePagesBytes) {
  ResetSetup();
  LoadTexts(LanguageFolder(), GetParam().file);
  EXPECT_EQ(GetText(GetParam().group, GetParam().key), GetParam().codePageText);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageLettersTest, ::testing::ValuesIn(kLetterCases),
                         [](const ::testing::TestParamInfo<LetterCase>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.')) + "_" + info.param.key;
                         });

TEST(LanguageFileBytes, EveryShippedFileHasALetterCase) {
  std::set<std::string> withCase;
  for (const LetterCase& c : kLetterCases) withCase.insert(c.file);
  const std::vector<std::string> files = ShippedFiles();
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), withCase);
}

TEST(LanguageFileBytes, EnglishIsPlainAscii) {
  for (unsigned char c : RawBytes("english.lng")) ASSERT_LT(c, 0x80);
}

}  // namespace
}  // namespace quorvel
