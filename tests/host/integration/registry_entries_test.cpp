// Integration tests, host: the registry text writer, the uninstall entry,
// both halves of the file association and the association question, read
// back from the simulated registry and message boxes of the host layer.
#include "integration/registry_entries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "state/setup_state.h"
#include "platform/host/host_control.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "unit/integration/integration_fixture.h"
#include "unit/integration/stored_text.h"
#include "wizard/text_table.h"

namespace quorvel {
namespace {

using platform::RegRoot;

// Ends in a backslash, so the name of the entry can be appended directly.
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr uint32_t kNtVersion = 0x0A280105;
constexpr uint32_t kNineXVersion = 0x00000A04;

using RegistryEntriesTest = IntegrationTest;

TEST_F(RegistryEntriesTest, RegWriteStringCreatesMissingKeysAndStoresTheZero) {
  // The result is 2 for a new chain of keys, for an empty text in the default value (the empty
  // name) and for an overwritten value alike. It therefore doesn't tell a caller whether anything
  // existed before.
  EXPECT_EQ(RegWriteString(RegRoot::CurrentUser, "Software\\A\\B\\C", "Name", "value"), 2);
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::CurrentUser, "Software\\A\\B"));
  EXPECT_EQ(StoredText(RegRoot::CurrentUser, "Software\\A\\B\\C", "Name"), "value");
  EXPECT_EQ(RegWriteString(RegRoot::CurrentUser, "Software\\A\\B\\C", "", ""), 2);
  EXPECT_EQ(StoredText(RegRoot::CurrentUser, "Software\\A\\B\\C", ""), "");
  EXPECT_EQ(RegWriteString(RegRoot::CurrentUser, "Software\\A\\B\\C", "Name", "other"), 2);
  EXPECT_EQ(StoredText(RegRoot::CurrentUser, "Software\\A\\B\\C", "Name"), "other");
}

struct UninstallCase {
  const char* name;
  std::string guid, progLink, version, web;
  uint32_t sizeKb;
  std::string expectedKey;
  std::string expectedDisplayName;
};

uint32_t StoredNumber(RegRoot root, const std::string& key, const std::string& name) {
  std::string data;
  uint32_t type = 0;
  if (!platform::RegQueryValueBytes(root, key, name, 4, &data, &type)) return 0xDEADBEEF;
  EXPECT_EQ(type, platform::kRegDword) << key << " " << name;
  EXPECT_EQ(data.size(), 4u) << key << " " << name;
  uint32_t number = 0;
  for (size_t i = data.size(); i-- > 0;) number = number << 8 | static_cast<unsigned char>(data[i]);
  return number;
}

TEST_F(RegistryEntriesTest, UninstallEntryHoldsItsTextsAndNumbers) {
  const UninstallCase cases[] = {
      {"named by GUID", "{0A1B}", "Demo", "1.2", "https://example.test/", 12, "{0A1B}", "Demo App  1.2"},
      {"named by ProgLink", "", "Demo", "1.2", "https://example.test/", 0, "Demo", "Demo App  1.2"},
      {"nested ProgLink", "", "Maker\\Demo", "1.2", "", 4000000000u, "Maker\\Demo", "Demo App  1.2"},
      {"empty version and web", "{EMPTY}", "Demo", "", "", 1, "{EMPTY}", "Demo App  "},
  };
  for (const UninstallCase& c : cases) {
    SCOPED_TRACE(c.name);
    quorvel::Setup().GUID = c.guid;
    const std::string installDir = "C:\\Program Files\\Demo App\\";
    UninstallEntryValues values;
    values.displayName = "Demo App  " + c.version;
    values.publisher = "Maker Ltd";
    values.webAddress = c.web;
    values.contact = "help@example.test";
    values.iconPath = installDir + "demo.exe";
    values.uninstaller = installDir + "uninstall.exe";
    values.displayVersion = c.version;
    values.installLocation = installDir;
    values.estimatedSizeKb = c.sizeKb;
    RegisterUninstallEntry(c.progLink, values);
    const std::string key = kUninstallKey + c.expectedKey;
    const std::pair<const char*, std::string> expected[] = {
        {"DisplayName", c.expectedDisplayName},
        {"DisplayIcon", installDir + "demo.exe"},
        {"Publisher", "Maker Ltd"},
        {"URLInfoAbout", c.web},
        {"HelpLink", c.web},
        {"Contact", "help@example.test"},
        {"UninstallString", "\"C:\\Program Files\\Demo App\\uninstall.exe\""},
        {"DisplayVersion", c.version},
        {"InstallLocation", installDir},
        {"QuietUninstallString", "\"C:\\Program Files\\Demo App\\uninstall.exe\" /Q"},
    };
    for (const auto& [value, text] : expected) {
      EXPECT_EQ(StoredText(RegRoot::LocalMachine, key, value), text) << value;
    }
    EXPECT_EQ(StoredNumber(RegRoot::LocalMachine, key, "EstimatedSize"), c.sizeKb);
    EXPECT_EQ(StoredNumber(RegRoot::LocalMachine, key, "NoModify"), 1u);
    EXPECT_EQ(StoredNumber(RegRoot::LocalMachine, key, "NoRepair"), 1u);
  }
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::LocalMachine, std::string(kUninstallKey) + "Maker"));
  EXPECT_TRUE(quorvel::Setup().Failures.empty());
}

TEST_F(RegistryEntriesTest, EstimatedSizeIsInKilobytesRoundedUp) {
  const std::pair<uint64_t, uint32_t> cases[] = {
      {0, 0}, {1, 1}, {1023, 1}, {1024, 1}, {1025, 2}, {10 * 1024 * 1024, 10240},
      {uint64_t(UINT32_MAX) * 1024, UINT32_MAX}, {uint64_t(UINT32_MAX) * 1024 + 1, UINT32_MAX},
  };
  for (const auto& [bytes, kb] : cases) EXPECT_EQ(EstimatedSizeKb(bytes), kb) << bytes;
}

// One value expected in the registry. An empty name means the default value of the key.
struct Row {
  RegRoot root;
  std::string key, name, text;
};

// Uses EXPECT and not ASSERT, so one wrong row doesn't hide the others. The key and the value name
// in the message tell which row failed.
void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(StoredText(row.root, row.key, row.name), row.text) << row.key << " " << row.name;
  }
}

TEST_F(RegistryEntriesTest, AssociationOnTheNtFamily) {
  // The version has to be set before the call, since AssociateExtension chooses its keys by it.
  host::SetWindowsVersion(kNtVersion);
  AssociateExtension("dmo", "Demo Document", "C:\\Program Files\\Demo App\\demo.exe",
                     "C:\\Program Files\\Demo App\\demo.exe,1");
  const std::string command = "\"C:\\Program Files\\Demo App\\demo.exe\" \"%1\"";
  // The parts are linked by name: ".dmo" points to "dmo_auto_file", which holds the description
  // and the icon. The open command is stored under the program's file name in Applications, and
  // the user's own FileExts key names that program, so the file name has to be the same in both.
  ExpectRows({
      {RegRoot::ClassesRoot, "Applications\\demo.exe\\shell\\open\\command", "", command},
      {RegRoot::ClassesRoot, ".dmo", "", "dmo_auto_file"},
      {RegRoot::ClassesRoot, "dmo_auto_file", "", "Demo Document"},
      {RegRoot::ClassesRoot, "dmo_auto_file\\DefaultIcon", "",
       "C:\\Program Files\\Demo App\\demo.exe,1"},
      {RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.dmo",
       "Application", "demo.exe"},
  });
  // The place used by the older family must stay untouched.
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::LocalMachine, "Software\\Classes\\.dmo"));
}

TEST_F(RegistryEntriesTest, AssociationOnTheOlderFamily) {
  host::SetWindowsVersion(kNineXVersion);
  // The mixed slashes check that the file name is cut out correctly while the command keeps the
  // path exactly as given.
  AssociateExtension("dmo", "Demo Document", "C:\\Demo/bin\\demo.exe", "C:\\Demo\\icons.dll,3");
  const std::string command = "\"C:\\Demo/bin\\demo.exe\" \"%1\"";
  // Here the extension points to the program's file name itself. The description, icon and command
  // all hang below that one class, so two extensions opened by the same program share them.
  ExpectRows({
      {RegRoot::LocalMachine, "Software\\Classes\\.dmo", "", "demo.exe"},
      {RegRoot::LocalMachine, "Software\\Classes\\demo.exe", "", "Demo Document"},
      {RegRoot::LocalMachine, "Software\\Classes\\demo.exe\\DefaultIcon", "", "C:\\Demo\\icons.dll,3"},
      {RegRoot::LocalMachine, "Software\\Classes\\demo.exe\\shell\\open\\command", "", command},
  });
  // Real Windows also shows the LocalMachine classes under ClassesRoot. These checks need a
  // simulated registry that keeps the two roots apart.
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::ClassesRoot, ".dmo"));
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::ClassesRoot, "dmo_auto_file"));
}

TEST_F(RegistryEntriesTest, AssociationWithoutDescriptionOrIconOnBothFamilies) {
  // The two families write below different roots, so both can run in one test without hiding each
  // other's result.
  host::SetWindowsVersion(kNtVersion);
  AssociateExtension("txt", "", "C:\\Ed\\edit.exe", "");
  host::SetWindowsVersion(kNineXVersion);
  AssociateExtension("txt", "", "C:\\Ed\\edit.exe", "");
  // An empty description is replaced by the program's file name. An empty icon leaves the
  // DefaultIcon key out altogether instead of storing an empty text, as the two checks below show.
  ExpectRows({
      {RegRoot::ClassesRoot, "txt_auto_file", "", "edit.exe"},
      {RegRoot::LocalMachine, "Software\\Classes\\edit.exe", "", "edit.exe"},
  });
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::ClassesRoot, "txt_auto_file\\DefaultIcon"));
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::LocalMachine, "Software\\Classes\\edit.exe\\DefaultIcon"));
}

TEST_F(RegistryEntriesTest, AnExtensionWithItsDotGivesTwoDots) {
  // AssociateExtension puts a dot in front without looking for one, so "dmo" gives ".dmo" and
  // ".dmo" gives "..dmo". Callers have to pass the extension without its dot.
  AssociateExtension(".dmo", "D", "C:\\demo.exe", "");
  EXPECT_EQ(StoredText(RegRoot::ClassesRoot, "..dmo", ""), ".dmo_auto_file");
}

TEST_F(RegistryEntriesTest, EveryKeyOpenedIsClosedAgain) {
  const int openBefore = host::OpenRegistryKeys();
  RegWriteString(RegRoot::CurrentUser, "Software\\A", "N", "v");
  quorvel::Setup().GUID = "{CLOSE}";
  RegisterUninstallEntry("Demo", UninstallEntryValues{"D", "P", "W", "C", "I", "U", "V", "L", 1});
  host::SetWindowsVersion(kNtVersion);
  AssociateExtension("a", "", "C:\\a.exe", "C:\\a.exe,0");
  host::SetWindowsVersion(kNineXVersion);
  AssociateExtension("a", "", "C:\\a.exe", "C:\\a.exe,0");
  EXPECT_EQ(host::OpenRegistryKeys(), openBefore);
}

// answer is the button the simulated message box reports.
struct ConfirmCase {
  int answer;
  bool expected;
};

TEST_F(RegistryEntriesTest, ConfirmationIsYesOnlyForTheYesButton) {
  const ConfirmCase cases[] = {
      {platform::kIdYes, true}, {platform::kIdNo, false}, {platform::kIdCancel, false},
      {platform::kIdOk, false}, {0, false},
  };
  for (const ConfirmCase& c : cases) {
    // The answer has to be queued before the question is asked, because the simulated box takes it
    // from there.
    host::QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(ConfirmAssociation("dmo"), c.expected) << c.answer;
  }
  // Each question shows exactly one box. The ASSERT also keeps front() below from reading an empty
  // list.
  ASSERT_EQ(host::MessageBoxCalls().size(), std::size(cases));
  const host::MessageBoxCall& call = host::MessageBoxCalls().front();
  // The two closing spaces belong to the text shown. The extension is passed without dot or star,
  // and both are added for display.
  EXPECT_EQ(call.text, "Associate File Extension '*.dmo' with the program?  ");
  EXPECT_EQ(call.caption, "Associate File Extension");
  EXPECT_EQ(call.style, platform::kMbYesNo | platform::kMbIconQuestion);
}

TEST_F(RegistryEntriesTest, ConfirmationUsesTheLanguageFileText) {
  const std::string extractDir = "C:\\TEMP\\{LANG}\\";
  platform::MakeSureFolderPathExists(extractDir);
  // The stream is a temporary object, so it is closed at the end of this statement and the whole
  // file is on disk before LoadTexts reads it.
  std::ofstream(host::HostPath(extractDir + "own.lng"), std::ios::binary)
      << "[Requester]\r\nRQ5_Msg = Open $Extension and $Extension with it?\r\n"
      << "RQ5_Titel = Own question\r\n";
  LoadTexts(extractDir, "own.lng");
  host::QueueMessageBoxAnswer(platform::kIdNo);
  EXPECT_FALSE(ConfirmAssociation("dat"));
  std::ofstream(host::HostPath(extractDir + "plain.lng"), std::ios::binary)
      << "[Requester]\r\nRQ5_Msg = Take it over?\r\n";
  // The second file replaces the question with one that has no $Extension. Such a text is shown as
  // it stands and nothing is inserted.
  LoadTexts(extractDir, "plain.lng");
  host::QueueMessageBoxAnswer(platform::kIdYes);
  EXPECT_TRUE(ConfirmAssociation("dat"));
  ASSERT_EQ(host::MessageBoxCalls().size(), 2u);
  // Both places of $Extension are filled, not just the first, and the two closing spaces are added
  // to texts from a language file too.
  EXPECT_EQ(host::MessageBoxCalls()[0].text, "Open *.dat and *.dat with it?  ");
  EXPECT_EQ(host::MessageBoxCalls()[0].caption, "Own question");
  EXPECT_EQ(host::MessageBoxCalls()[1].text, "Take it over?  ");
}

}  // namespace
}  // namespace quorvel
