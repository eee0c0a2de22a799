// Wizard tests, host: the version record read through the simulated
// Version.dll (sizes, translation, missing strings), the translation key,
// and the version dialog's layout, values and answers, with the copy that
// follows a Yes and the wizard disabled while the dialog waits.
#include "wizard/version_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "integration/install_file.h"
#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/host/host_form.h"
#include "state/setup_state.h"
#include "unit/integration/integration_fixture.h"
#include "wizard/version_record.h"
#include "wizard/wizard_window.h"

namespace quorvel {
namespace {

using host::VersionResource;

// Installs a library over an older one on the simulated Windows and checks what was asked, what
// was shown and which bytes ended up on disk. The fixture gives source and target different
// contents, so reading the target back tells whether the copy ran. Answers are queued before the
// call, because the dialog runs inside it; its form stays in host::Forms() afterwards and is
// inspected there. Tests that loop over a table rebuild the sandbox for each row.
constexpr char kSource[] = "C:\\TEMP\\{EXTRACT}\\tool.dll";
constexpr char kTarget[] = "C:\\Shared\\tool.dll";
// 2021-03-04 05:06:07 UTC as a FILETIME.
constexpr uint64_t kCreated = (1614834367ull + 11644473600ull) * 10000000ull;

// The separators are doubled in the finished key as well, not only in the source: 040904B0 and
// FileVersion give \\StringFileInfo\\040904B0\\FileVersion. The translation must be in the form
// that TranslationKey returns.
std::string Key(const std::string& translation, const char* name) {
  return "\\\\StringFileInfo\\\\" + translation + "\\\\" + name;
}

class VersionDialogTest : public IntegrationTest {
 protected:
  // The base class goes first because it empties the sandbox. The folders must exist before
  // WriteFile runs, since an ofstream creates none.
  void SetUp() override {
    IntegrationTest::SetUp();
    platform::MakeSureFolderPathExists("C:\\TEMP\\{EXTRACT}\\");
    platform::MakeSureFolderPathExists("C:\\Shared\\");
    WriteFile(kSource, "new library");
    WriteFile(kTarget, "old library");
  }

  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // times are set; a later write would move them again. The fixed time makes the date that the
  // dialog shows for a file without a version predictable.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(host::HostPath(path), std::ios::binary) << bytes;
    platform::FileHandle file = platform::OpenFile(path, platform::FileAccess::ReadWrite);
    platform::SetFileTimes(file, kCreated, kCreated);
    platform::CloseFile(file);
  }

  // A file that cannot be opened gives an empty string, the same as an empty file.
  static std::string ReadFile(const std::string& path) {
    std::ifstream file(host::HostPath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  // The newest form is the dialog, even when a wizard window was built before it. At least one
  // form must exist, as back() on an empty list is undefined.
  static const host::HostForm& Dialog() { return *host::Forms().back(); }
};

// The language fills the first four digits and the code page the last four, each padded with
// zeros.
TEST_F(VersionDialogTest, TheTranslationKeyIsEightUpperCaseHexDigits) {
  EXPECT_EQ(TranslationKey(0x0409, 0x04B0), "040904B0");
  EXPECT_EQ(TranslationKey(0x0407, 0x04E4), "040704E4");
  EXPECT_EQ(TranslationKey(0x0409, 0xFDE9), "0409FDE9");
  EXPECT_EQ(TranslationKey(0x0000, 0x0000), "00000000");
  EXPECT_EQ(TranslationKey(0xABCD, 0x8001), "ABCD8001");
}

TEST_F(VersionDialogTest, TheRecordTakesTheFirstTranslationsStringsOnly) {
  struct Case {
    const char* name;
    bool give;
    VersionResource resource;
    VersionRecord expected;
  };
  // A default resource has the translation 0409 and 04B0, so strings keyed 040904B0 are the ones
  // found.
  VersionResource full;
  full.strings = {{Key("040904B0", "FileVersion"), "1.2.3"},
                  {Key("040904B0", "FileDescription"), "Tool library"}};
  VersionResource versionOnly;
  versionOnly.strings = {{Key("040904B0", "FileVersion"), "2.0"}};
  // 0xFDE9 has its top bit set. Were it widened as a signed number, the key would no longer end in
  // plain FDE9 and the string would be missed.
  VersionResource highCodePage;
  highCodePage.language = 0x0407;
  highCodePage.codePage = 0xFDE9;
  highCodePage.strings = {{Key("0407FDE9", "FileVersion"), "3.0"}};
  // The strings are still there, but without a translation no key can be formed, so the whole
  // record stays empty.
  VersionResource noTranslation = full;
  noTranslation.hasTranslation = false;
  // 32767 is the largest block that is read; one byte more, 32768, gives an empty record.
  VersionResource atLimit = full;
  atLimit.blockSize = 32767;
  VersionResource tooLarge = full;
  tooLarge.blockSize = 32768;
  // The strings lie under 0407 while the translation says 0409: the language is still named, but
  // version and description stay empty.
  VersionResource otherTable;
  otherTable.strings = {{Key("040704B0", "FileVersion"), "9.9"}};
  const Case cases[] = {
      {"full", true, full, {"1.2.3", "Tool library", "English (United States)"}},
      {"version only", true, versionOnly, {"2.0", "", "English (United States)"}},
      {"code page from 0x8000", true, highCodePage, {"3.0", "", "German (Germany)"}},
      {"no translation", true, noTranslation, {}},
      {"block at the limit", true, atLimit, {"1.2.3", "Tool library", "English (United States)"}},
      {"block too large", true, tooLarge, {}},
      {"strings of another translation", true, otherTable, {"", "", "English (United States)"}},
      {"no resource", false, {}, {}},
  };
  for (const Case& c : cases) {
    // Without a new sandbox the last row, which sets no resource, would still find the one from
    // the row before.
    ResetSetup();
    SetUp();
    if (c.give) host::SetVersionResource(kTarget, c.resource);
    const VersionRecord record = ReadVersionRecord(kTarget);
    EXPECT_EQ(record.version, c.expected.version) << c.name;
    EXPECT_EQ(record.description, c.expected.description) << c.name;
    EXPECT_EQ(record.language, c.expected.language) << c.name;
    // The count must return to zero on the early exits too, such as the block that is too large or
    // the missing resource.
    EXPECT_EQ(host::LoadedVersionLibraries(), 0) << c.name;
  }
}

TEST_F(VersionDialogTest, EmptyMissingFilesAndAMissingLibraryGiveAnEmptyRecord) {
  // This resource holds no strings, but its translation alone yields a language, so the language
  // field shows whether the record was read at all.
  host::SetVersionResource(kTarget, VersionResource{});
  host::SetVersionResource("C:\\Shared\\empty.dll", VersionResource{});
  WriteFile("C:\\Shared\\empty.dll", "");
  EXPECT_TRUE(ReadVersionRecord("C:\\Shared\\empty.dll").language.empty());
  EXPECT_TRUE(ReadVersionRecord("C:\\Shared\\gone.dll").language.empty());
  // This is the counter-check: the same file gives a language now and none once the library is
  // missing.
  EXPECT_FALSE(ReadVersionRecord(kTarget).language.empty());
  host::MakeVersionLibraryMissing(true);
  EXPECT_TRUE(ReadVersionRecord(kTarget).language.empty());
}

TEST_F(VersionDialogTest, TheDialogIsBuiltFromItsTableWithBothFilesValues) {
  // The target has a version but no description, and the source has no resource at all, so one
  // dialog shows real values, the placeholder and the date that stands in for a version.
  VersionResource current;
  current.strings = {{Key("040904B0", "FileVersion"), "1.0"}};
  host::SetVersionResource(kTarget, current);
  host::QueueClick(kVersionDialogNo);
  EXPECT_FALSE(AskToReplaceFile(kSource, kTarget));
  const host::HostForm& dialog = Dialog();
  EXPECT_EQ(dialog.spec.caption, " Copy File  'tool.dll'");
  EXPECT_EQ(dialog.spec.clientWidth, 340);
  EXPECT_EQ(dialog.spec.clientHeight, 236);
  EXPECT_FALSE(dialog.spec.systemMenu);
  ASSERT_EQ(dialog.spec.fontCount, 1);
  EXPECT_STREQ(dialog.spec.fonts[0].face, "Arial");
  EXPECT_EQ(dialog.spec.fonts[0].points, 8);
  EXPECT_TRUE(dialog.spec.fonts[0].bold);
  EXPECT_TRUE(dialog.closed);
  struct Row {
    int id;
    platform::ControlKind kind;
    platform::Rect rect;
    std::string text;
  };
  using K = platform::ControlKind;
  // The lower group repeats the upper one 115 units further down: the boxes start at 5 and 120,
  // the first labels at 25 and 140. Control 313 shows the file time without its seconds, 05:06:07
  // becoming 05:06.
  const Row rows[] = {
      {301, K::GroupBox, {10, 5, 320, 85}, "Current File Version"},
      {302, K::RightText, {20, 25, 80, 15}, "Version:"},
      {303, K::RightText, {20, 45, 80, 15}, "Language:"},
      {304, K::RightText, {20, 65, 80, 15}, "Description:"},
      {305, K::Text, {105, 25, 215, 15}, "1.0"},
      {306, K::Text, {105, 45, 215, 15}, "English (United States)"},
      {307, K::Text, {105, 65, 215, 15}, "--- not available ---"},
      {308, K::Text, {10, 100, 320, 15}, "Replace the current file with this file version?"},
      {309, K::GroupBox, {10, 120, 320, 85}, "New File Version"},
      {310, K::RightText, {20, 140, 80, 15}, "Version:"},
      {311, K::RightText, {20, 160, 80, 15}, "Language:"},
      {312, K::RightText, {20, 180, 80, 15}, "Description:"},
      {313, K::Text, {105, 140, 215, 15}, "2021-03-04  05:06"},
      {314, K::Text, {105, 160, 215, 15}, "--- not available ---"},
      {315, K::Text, {105, 180, 215, 15}, "--- not available ---"},
      {316, K::PushButton, {100, 210, 60, 20}, "Yes"},
      {317, K::PushButton, {180, 210, 60, 20}, "No"},
  };
  // Comparing the counts first means that a control missing from this table is noticed as well.
  ASSERT_EQ(dialog.controls.size(), std::size(rows));
  for (const Row& row : rows) {
    ASSERT_TRUE(dialog.Has(row.id)) << row.id;
    const host::HostControl& control = dialog.At(row.id);
    EXPECT_EQ(control.spec.kind, row.kind) << row.id;
    EXPECT_EQ(control.spec.rect.x, row.rect.x) << row.id;
    EXPECT_EQ(control.spec.rect.y, row.rect.y) << row.id;
    EXPECT_EQ(control.spec.rect.width, row.rect.width) << row.id;
    EXPECT_EQ(control.spec.rect.height, row.rect.height) << row.id;
    EXPECT_EQ(control.spec.font, row.id == 308 ? 1 : 0) << row.id;
    EXPECT_EQ(control.text, row.text) << row.id;
  }
}

TEST_F(VersionDialogTest, OnlyYesOrNoAnswerAndTheWizardWaitsDisabled) {
  struct Case {
    const char* name;
    bool closeFirst, yes;
    const char* expected;
  };
  const Case cases[] = {{"yes", false, true, "new library"},
                        {"no", false, false, "old library"},
                        {"close, then yes", true, true, "new library"},
                        {"close, then no", true, false, "old library"}};
  for (const Case& c : cases) {
    ResetSetup();
    SetUp();
    // Built first, the wizard is the front form and the dialog the back one, which the checks
    // below rely on.
    ASSERT_NE(BuildWizardWindow("Demo"), nullptr);
    bool wizardWasEnabled = true;
    // The close request is handled before the click and must not count as an answer, so the
    // expected result depends on the click alone.
    if (c.closeFirst) host::QueueCloseRequest();
    // The action runs while the dialog waits, the one moment when the wizard is disabled; after
    // the call it is enabled again. The flag starts as true, so the check also fails if the action
    // never runs.
    host::QueueFormAction([&](host::HostForm&) {
      wizardWasEnabled = host::Forms().front()->enabled;
      return platform::FormEvent{platform::FormEventKind::Click,
                                 c.yes ? kVersionDialogYes : kVersionDialogNo};
    });
    EXPECT_EQ(InstallFile(kSource, kTarget), c.yes) << c.name;
    EXPECT_EQ(ReadFile(kTarget), c.expected) << c.name;
    EXPECT_FALSE(wizardWasEnabled) << c.name;
    EXPECT_TRUE(host::Forms().front()->enabled) << c.name;
    EXPECT_EQ(host::Forms().back()->spec.owner, WizardWindow()) << c.name;
    CloseWizardWindow();
  }
}

// InstallFile returns the answer and not the success of the copy: it gives true here although the
// folder stays and a failure is recorded. The caption takes its name from the source, tool.dll,
// and not from taken.dll.
TEST_F(VersionDialogTest, AFolderOfTheNameIsAskedAboutAndAYesIsRecordedAsFailed) {
  platform::MakeSureFolderPathExists("C:\\Shared\\taken.dll\\");
  host::QueueClick(kVersionDialogYes);
  EXPECT_TRUE(InstallFile(kSource, "C:\\Shared\\taken.dll"));
  EXPECT_EQ(Dialog().spec.caption, " Copy File  'tool.dll'");
  EXPECT_TRUE(platform::IsFolder("C:\\Shared\\taken.dll"));
  ASSERT_EQ(quorvel::Setup().Failures.size(), 1u);
  EXPECT_EQ(quorvel::Setup().Failures[0].kind, FailureKind::File);
}

// Windows finds a device such as AUX in every folder; a file of the name
// stands in for it here. There is no file to ask about, nor one to write.
TEST_F(VersionDialogTest, ADeviceNameIsRecordedAsFailedWithoutAsking) {
  WriteFile("C:\\Shared\\aux.dll", "the device");
  EXPECT_FALSE(InstallFile(kSource, "C:\\Shared\\aux.dll"));
  EXPECT_TRUE(host::Forms().empty());
  EXPECT_EQ(ReadFile("C:\\Shared\\aux.dll"), "the device");
  ASSERT_EQ(quorvel::Setup().Failures.size(), 1u);
  EXPECT_EQ(quorvel::Setup().Failures[0].kind, FailureKind::File);
}

// A dialog that cannot be created counts as No, so the old file stays. The new destination is
// copied under the same condition, which shows that no dialog is needed there.
TEST_F(VersionDialogTest, WithoutAWindowOrADestinationNothingIsAsked) {
  host::FailFormCreation(true);
  EXPECT_FALSE(InstallFile(kSource, kTarget));
  EXPECT_EQ(ReadFile(kTarget), "old library");
  EXPECT_TRUE(InstallFile(kSource, "C:\\Shared\\fresh.dll"));
  EXPECT_EQ(ReadFile("C:\\Shared\\fresh.dll"), "new library");
}

}  // namespace
}  // namespace quorvel
