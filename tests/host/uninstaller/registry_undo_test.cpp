// Uninstaller tests, host: the registry's part of the removal against the
// simulated registry. What the installer wrote goes, keys left empty go
// with it, and what belongs to something else by now stays.
#include "uninstaller/registry_undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/remembered_settings.h"
#include "integration/registry_entries.h"
#include "platform/host/host_control.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

using platform::RegRoot;

// The trailing backslash matters: the tests append file names straight to this folder, and they
// hand it as it stands to the undo functions as the program folder.
const char kProg[] = "C:\\Program Files\\Demo\\";
const char kFileExts[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
constexpr uint32_t kNineXVersion = 0x00000A04;

// Stores text the way Windows keeps a REG_SZ value, with the closing zero character counted in the
// data. An empty name means the key's default value, which is where the association rows and the
// open command are read from.
void SetText(RegRoot root, const std::string& key, const std::string& name, const std::string& text) {
  host::SetRegistryValue(root, key, name, platform::kRegSz, text + '\0');
}

using RegistryUndoTest = IntegrationTest;

// One row of the association table. afterInstall changes the registry between the installation and
// the removal; an empty function means nothing happened in between. Only the listed keys are
// checked, so a key that matters to a case must stand in keysLeft or keysGone.
struct AssociationCase {
  const char* name;
  bool nt;
  std::function<void()> afterInstall;  // what happened since the installation
  UndoResult result;
  std::vector<std::pair<RegRoot, std::string>> keysLeft, keysGone;
};

TEST_F(RegistryUndoTest, AssociationGoesOnlyWhereItStillNamesThisProgram) {
  const std::vector<AssociationCase> cases = {
      {"NT: every row and its keys; shared keys stay", true,
       [] {
         SetText(RegRoot::ClassesRoot, "Applications\\other.exe", "", "x");
         SetText(RegRoot::CurrentUser, std::string(kFileExts) + "\\.txt", "Application", "x");
       },
       UndoResult::Removed,
       {{RegRoot::ClassesRoot, "Applications\\other.exe"}, {RegRoot::CurrentUser, kFileExts}},
       {{RegRoot::ClassesRoot, ".dmo"}, {RegRoot::ClassesRoot, "dmo_auto_file"},
        {RegRoot::ClassesRoot, "Applications\\demo.exe"},
        {RegRoot::CurrentUser, std::string(kFileExts) + "\\.dmo"}}},
      {"NT: another program's command now: nothing goes", true,
       [] {
         SetText(RegRoot::ClassesRoot, "Applications\\demo.exe\\shell\\open\\command", "",
                 "\"C:\\Other\\demo.exe\" \"%1\"");
       },
       UndoResult::LeftAlone,
       {{RegRoot::ClassesRoot, ".dmo"}, {RegRoot::ClassesRoot, "dmo_auto_file\\DefaultIcon"},
        {RegRoot::CurrentUser, std::string(kFileExts) + "\\.dmo"}},
       {}},
      {"NT: the extension points elsewhere now: its pointer stays", true,
       [] { SetText(RegRoot::ClassesRoot, ".dmo", "", "Other.Document"); },
       UndoResult::Removed,
       {{RegRoot::ClassesRoot, ".dmo"}},
       {{RegRoot::ClassesRoot, "dmo_auto_file"}, {RegRoot::ClassesRoot, "Applications\\demo.exe"}}},
      {"NT: Explorer's own subkeys keep the extension's key", true,
       [] { SetText(RegRoot::CurrentUser, std::string(kFileExts) + "\\.dmo\\OpenWithList", "a", "x"); },
       UndoResult::Removed,
       {{RegRoot::CurrentUser, std::string(kFileExts) + "\\.dmo\\OpenWithList"}},
       {{RegRoot::ClassesRoot, ".dmo"}}},
      {"9x: the rows under Software\\Classes", false, [] {}, UndoResult::Removed,
       {{RegRoot::LocalMachine, "Software\\Classes"}},
       {{RegRoot::LocalMachine, "Software\\Classes\\.dmo"},
        {RegRoot::LocalMachine, "Software\\Classes\\demo.exe"}}},
  };
  for (const AssociationCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetSandbox(root_);
    if (!c.nt) host::SetWindowsVersion(kNineXVersion);
    AssociateExtension("dmo", "Demo file", std::string(kProg) + "bin\\demo.exe", std::string(kProg) + "demo.ico,0");
    c.afterInstall();
    EXPECT_EQ(RemoveAssociation("dmo", "demo.exe", kProg), c.result);
    for (const auto& [root, key] : c.keysLeft) EXPECT_TRUE(host::RegistryKeyExists(root, key)) << key;
    for (const auto& [root, key] : c.keysGone) EXPECT_FALSE(host::RegistryKeyExists(root, key)) << key;
  }
  EXPECT_EQ(RemoveAssociation("none", "demo.exe", kProg), UndoResult::Absent);
}

// A holds one value and B two, so removing Path empties A but not B. The second removal of Path
// from B finds the key but not the value and reports Absent.
TEST_F(RegistryUndoTest, RegistryValueGoesAndItsKeyWhenLeftEmpty) {
  SetText(RegRoot::CurrentUser, "Software\\Demo\\A", "Path", "x");
  SetText(RegRoot::CurrentUser, "Software\\Demo\\B", "Path", "x");
  SetText(RegRoot::CurrentUser, "Software\\Demo\\B", "Other", "y");
  EXPECT_EQ(RemoveRegistryValue(RegRoot::CurrentUser, "Software\\Demo\\A", "Path"), UndoResult::Removed);
  EXPECT_EQ(RemoveRegistryValue(RegRoot::CurrentUser, "Software\\Demo\\B", "Path"), UndoResult::Removed);
  EXPECT_EQ(RemoveRegistryValue(RegRoot::CurrentUser, "Software\\Demo\\B", "Path"), UndoResult::Absent);
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::CurrentUser, "Software\\Demo\\A"));
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::CurrentUser, "Software\\Demo\\B"));
  // The key above stays even when it is left empty: it may have been there before.
  EXPECT_EQ(RemoveRegistryValue(RegRoot::CurrentUser, "Software\\Demo\\B", "Other"), UndoResult::Removed);
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::CurrentUser, "Software\\Demo\\B"));
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::CurrentUser, "Software\\Demo"));
}

TEST_F(RegistryUndoTest, UninstallEntryGoesOnlyWhenItStartsThisUninstaller) {
  // Every value the installer writes, texts and numbers, goes with the key.
  UninstallEntryValues values;
  values.displayName = "Demo  1";
  values.uninstaller = std::string(kProg) + "uninstall.exe";
  values.displayVersion = "1";
  values.installLocation = kProg;
  values.estimatedSizeKb = 42;
  quorvel::Setup().GUID = "{G}";
  RegisterUninstallEntry("Demo", values);
  EXPECT_EQ(RemoveUninstallEntry("{G}", "C:\\Elsewhere\\"), UndoResult::LeftAlone);
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::LocalMachine, UninstallEntryKey("{G}")));
  EXPECT_EQ(RemoveUninstallEntry("{G}", "c:\\program files\\demo\\"), UndoResult::Removed);
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::LocalMachine, UninstallEntryKey("{G}")));
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::LocalMachine, UninstallEntryKey("")));
  EXPECT_EQ(RemoveUninstallEntry("{G}", kProg), UndoResult::Absent);
  // A name with a backslash made a nested key; the empty parent goes too.
  quorvel::Setup().GUID = "";
  RegisterUninstallEntry("Vendor\\Demo", values);
  EXPECT_EQ(RemoveUninstallEntry("Vendor\\Demo", kProg), UndoResult::Removed);
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::LocalMachine, UninstallEntryKey("Vendor")));
}

// The first field of the settings is the program folder, and it decides whether they may go: {H}
// names C:\Other\, so a removal for kProg leaves it.
TEST_F(RegistryUndoTest, RememberedSettingsGoUnlessTheyNameAnotherFolder) {
  WriteRememberedSettings("{G}", {kProg, "Demo", "1"});
  WriteRememberedSettings("{H}", {"C:\\Other\\", "", "0"});
  EXPECT_EQ(RemoveRememberedSettings("{H}", kProg), UndoResult::LeftAlone);
  EXPECT_EQ(RemoveRememberedSettings("{G}", kProg), UndoResult::Removed);
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::CurrentUser, RememberedSettingsKey("{G}")));
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::CurrentUser, RememberedSettingsKey("{H}")));
  EXPECT_EQ(RemoveRememberedSettings("{H}", "C:\\Other\\"), UndoResult::Removed);
  // The Quorvel key goes with the last product beneath it, while SOFTWARE stays. After {G} was
  // removed, {H} still kept it in use.
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::CurrentUser, "SOFTWARE\\Quorvel"));
  EXPECT_TRUE(host::RegistryKeyExists(RegRoot::CurrentUser, "SOFTWARE"));
  // An empty id must not be taken for the parent key, which would remove the settings of other
  // products.
  EXPECT_EQ(RemoveRememberedSettings("", kProg), UndoResult::Absent);
}

}  // namespace
}  // namespace quorvel
