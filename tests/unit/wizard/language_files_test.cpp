// Wizard tests, both targets: the shipped language files. Each must give
// every text of the table from the file itself, in its Windows code page,
// with CRLF line ends and the placeholders its places of use substitute.
#include <gtest/gtest.h>

#include "state/setup_state.h"
#include "payload/ini_document.h"
#include "unit/source_files.h"
#include "unit/wizard/text_keys.h"
#include "wizard/text_table.h"

namespace quorvel {
namespace {

std::string LanguageFolder() { return test::SourcePath("languages/"); }

std::string RawBytes(const std::string& name) { return test::SourceBytes("languages/" + name); }

struct LanguageFile {
  const char* name;
  // One text whose bytes are those of the language's code page.
  const char* group;
  const char* key;
  const char* codePageText;
};

void PrintTo(const LanguageFile& file, std::ostream* out) { *out << file.name; }

class LanguageFileTest : public ::testing::TestWithParam<LanguageFile> {
 protected:
  void SetUp() override {
    ResetSetup();
    quorvel::Setup().Titel = "Demo";
    quorvel::Setup().Version = "2.5";
    LoadTexts(LanguageFolder(), GetParam().name);
  }
};

TEST_P(LanguageFileTest, EveryTextComesFromTheFile) {
  IniDocument file;
  ASSERT_NE(file.Open(LanguageFolder() + GetParam().name), 0);
  const std::string kAbsent = "\x01 absent";
  for (const test::TextKey& k : test::kAllTextKeys) {
    file.SelectGroup(k.group);
    std::string value = file.ReadString(k.key, kAbsent);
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

TEST_P(LanguageFileTest, IsInItsCodePageWithCrLf) {
  EXPECT_EQ(GetText(GetParam().group, GetParam().key), GetParam().codePageText);
  const std::string bytes = RawBytes(GetParam().name);
  ASSERT_FALSE(bytes.empty());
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

INSTANTIATE_TEST_SUITE_P(
    Shipped, LanguageFileTest,
    ::testing::Values(
        LanguageFile{"english.lng", "Buttons", "Finish", "Exit"},
        LanguageFile{"deutsch.lng", "Buttons", "Back", "Zur\xFC" "ck"},
        LanguageFile{"francais.lng", "Buttons", "Back", "Pr\xE9" "c\xE9" "dent"},
        LanguageFile{"espanol.lng", "Buttons", "Yes", "S\xED"},
        LanguageFile{"italiano.lng", "Buttons", "Yes", "S\xEC"},
        LanguageFile{"portugues.lng", "Buttons", "No", "N\xE3o"},
        LanguageFile{"nederlands.lng", "FileVersion", "Window", "Bestand kopi\xEBren"},
        // 1254: dotted capital I and dotless i.
        LanguageFile{"turkce.lng", "Buttons", "Next", "\xDDleri"},
        LanguageFile{"turkce.lng", "Install", "Ready", "Tamamland\xFD"},
        // 1251: "Далее".
        LanguageFile{"russian.lng", "Buttons", "Next", "\xC4\xE0\xEB\xE5\xE5"},
        // 1250: "Înapoi" and "Ieşire" with the cedilla form of s.
        LanguageFile{"romana.lng", "Buttons", "Back", "\xCEnapoi"},
        LanguageFile{"romana.lng", "Buttons", "Finish", "Ie\xBAire"}),
    [](const ::testing::TestParamInfo<LanguageFile>& info) {
      std::string name = info.param.name;
      return name.substr(0, name.find('.')) + "_" + info.param.key;
    });

TEST(LanguageFileBytes, EnglishIsPlainAscii) {
  for (unsigned char c : RawBytes("english.lng")) ASSERT_LT(c, 0x80);
}

}  // namespace
}  // namespace quorvel
