// Driver tests, host: the table of description keys that the builder's
// check uses against what the installer's own readers ask for. A full run
// with "/Q" and one through the wizard record every group/key read; each
// must be a key of the table (or a text of a language file), and each key
// of the table must be read by some step.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "driver/entry.h"
#include "host/driver/driver_fixture.h"
#include "text/ascii_case.h"
#include "platform/host/host_form.h"
#include "state/description_keys.h"
#include "wizard/text_rows.h"
#include "wizard/wizard_controls.h"

namespace quorvel {
namespace {

std::set<std::pair<std::string, std::string>>& Reads() {
  static std::set<std::pair<std::string, std::string>> reads;
  return reads;
}

void RecordRead(const std::string& group, const std::string& key) { Reads().insert({group, key}); }

// Every key present, so that each step goes as far as it can: a start menu,
// a user task, a script.
const char kFullDescription[] =
    "[Info]\r\nTitel = Demo\r\nVersion = 1\r\nGUID = {G}\r\nPrgSize = 1 MB\r\nWeb = http://x.invalid\r\n"
    "Date = today\r\nAuthor = A\r\nEMail = a@x.invalid\r\n"
    "[Settings]\r\nLanguage = english.lng#9|\r\nProgExe = demo.exe\r\nDefaultDir = C:\\Apps\\Demo\r\n"
    "NoCopyExt = ini|\r\nBitmap = side.bmp\r\n"
    "[Task]\r\nMutexString = M\r\nDesktop = 1\r\nProgParameter = -x\r\nStartProg = 1\r\nReboot = 0\r\n"
    "NoUninstall = 0\r\nStartMenu = 1\r\nScriptFile = setup.vbs\r\n"
    "[StartMenue]\r\nDefaultDir = Demo\r\nProgLink = Demo\r\nHelp = demo.txt\r\nURL = http://x.invalid\r\n"
    "Exe = demo.exe\r\nUnistall = 1\r\n"
    "[UserTask]\r\nNumber = 1\r\nTask1 = 8|demo.ini|Options|Key|Value\r\n";

bool IsTextOfLanguageFile(const std::string& group, const std::string& key) {
  for (const TextRow& row : kTextRows) {
    if (group == row.group() && key == row.key) return true;
  }
  return false;
}

const DescriptionKey* KeyOfTable(const std::string& group, const std::string& key) {
  for (const DescriptionKey& known : kDescriptionKeys) {
    if (group != known.group) continue;
    if (known.value == DescriptionValue::TaskLine
            ? key.size() > 4 && key.compare(0, 4, "Task") == 0 &&
                  key.find_first_not_of("0123456789", 4) == std::string::npos
            : key == known.key)
      return &known;
  }
  return nullptr;
}

class DescriptionKeysTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Reads().clear();
    SetIniReadObserver(RecordRead);
  }
  void TearDown() override {
    SetIniReadObserver(nullptr);
    DriverTest::TearDown();
  }
  void RunInstaller(const std::string& arguments) {
    WriteInstaller(InstallerBytes(kFullDescription, {FileEntry("demo.exe", "MZ")},
                                  {FileEntry("english.lng", "[Buttons]\r\nNext = Next\r\n"),
                                   FileEntry("setup.vbs", "x = 1\r\n")}));
    SetArguments(arguments);
    ResetSetup();
    RunSetup();
  }
};

TEST_F(DescriptionKeysTest, InstallerReadsExactlyTheKeysOfTheTable) {
  RunInstaller("/Q");
  // Through the wizard: no licence, no readme, so two pages to the final one.
  host::QueueClick(ControlId(WizardControl::NextButton));
  host::QueueClick(ControlId(WizardControl::NextButton));
  host::QueueClick(ControlId(WizardControl::InstallButton));
  host::QueueClick(ControlId(WizardControl::ExitButton));
  RunInstaller("");

  std::set<const DescriptionKey*> readKeys;
  for (const auto& [group, key] : Reads()) {
    if (IsTextOfLanguageFile(group, key)) continue;
    const DescriptionKey* known = KeyOfTable(group, key);
    EXPECT_NE(known, nullptr) << "the installer reads " << group << "/" << key
                              << ", which the table of description keys lacks";
    readKeys.insert(known);
  }
  for (const DescriptionKey& known : kDescriptionKeys) {
    EXPECT_EQ(readKeys.count(&known), 1u)
        << "the table lists " << known.group << "/" << known.key << ", which no step reads";
  }
}

}  // namespace
}  // namespace quorvel
