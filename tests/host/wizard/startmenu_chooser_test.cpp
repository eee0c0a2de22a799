// Wizard tests, host: the start-menu chooser against the simulated Windows:
// both Programs folders listed and merged, the window over the wizard, the
// preselection, Apply with and without a selection, and closing it.
#include "wizard/startmenu_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/host/host_form.h"
#include "wizard/startmenu_folders.h"
#include "wizard/text_table.h"
#include "wizard/wizard_window.h"

namespace quorvel {
namespace {

// Both roots end in a backslash, and SetUp creates the folders beneath them. Games exists in both,
// so it shows whether the lists are merged.
constexpr char kUser[] = "C:\\Menu\\User\\";
constexpr char kAllUsers[] = "C:\\Menu\\All\\";
// The host form finds its controls by plain integer id, hence the casts.
constexpr int kTree = static_cast<int>(ChooserControl::FolderTree);
constexpr int kApply = static_cast<int>(ChooserControl::ApplyButton);

// Gives each test its own sandbox with two start menus on disk. SetUp may run several times within
// one test, since the table test below calls it for every case.
class StartMenuChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    root_ = ::testing::TempDir() + "quorvel-chooser-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root_);
    host::ResetSandbox(root_);
    // The texts are global state, and the tests compare captions and messages with the built-in
    // English ones.
    ResetTexts();
    for (const char* folder : {"User\\Games\\Chess\\", "User\\Games 2\\", "User\\Tools\\",
                               "All\\Games\\Cards\\", "All\\Office\\"})
      ASSERT_TRUE(platform::MakeSureFolderPathExists(std::string("C:\\Menu\\") + folder));
  }
  void TearDown() override {
    CloseWizardWindow();
    std::filesystem::remove_all(root_);
  }
  static std::string Choose(const std::string& field) {
    return ChooseStartMenuFolder(field, StartMenuRoots{kUser, kAllUsers});
  }
  // The form created last, which is the chooser only once Choose has run and its window could be
  // made. It stays readable after closing, so the tests inspect it afterwards.
  static const host::HostForm& Chooser() { return *host::Forms().back(); }

 private:
  std::string root_;
};

// Games appears once, with Cards from one root and Chess from the other. Folders sort level by
// level: a plain string comparison would put "Games 2" before "Games\Cards", since a space sorts
// below a backslash, and would tear the children from their parent. An empty or missing root adds
// nothing.
TEST_F(StartMenuChooserTest, ListsBothMenusMergedAndSorted) {
  const std::vector<std::string> merged = {"Games", "Games\\Cards", "Games\\Chess", "Games 2",
                                           "Office", "Tools"};
  EXPECT_EQ(ListMenuFolders({kUser, kAllUsers}), merged);
  EXPECT_EQ(ListMenuFolders({"", kAllUsers}), (std::vector<std::string>{"Games", "Games\\Cards", "Office"}));
  EXPECT_TRUE(ListMenuFolders({"C:\\Menu\\Missing\\", ""}).empty());
}

// What the chooser returns for what the user does, and what it showed.
TEST_F(StartMenuChooserTest, ReturnsTheConfirmedFolderTheFieldOrNothing) {
  // select and preselected are positions in the merged list: 0 Games, 1 Games\Cards, 2
  // Games\Chess, 3 Games 2, 4 Office, 5 Tools. A preselected value of -1 means that no item was
  // selected.
  struct Case {
    const char* name;
    const char* field;
    int select;  // item selected before Apply; -2: Apply as preselected; -3: closed
    const char* result;
    int preselected;
    bool message;
  } cases[] = {
      {"nested folder", "Games\\Product", 2, "Games\\Chess", 0, false},
      {"top folder", "Product", 4, "Office", -1, false},
      {"as preselected", "Games\\Cards\\Product", -2, "Games\\Cards", 1, false},
      {"nothing selected", "Elsewhere\\Product", -1, "Elsewhere\\Product", -1, true},
      {"closed", "Games", -3, "", 0, false},
  };
  for (const Case& c : cases) {
    // Called by hand so that every case starts without the forms and message boxes of the previous
    // one; the count of message boxes below relies on that.
    SetUp();
    ASSERT_NE(BuildWizardWindow("Demo"), nullptr);
    // Taken before the chooser exists, because the last form is then still the wizard.
    const host::HostForm* wizard = host::Forms().back();
    bool wizardDisabled = false;
    int preselected = -9;
    std::vector<platform::TreeItem> tree;
    // The first queued action runs while the chooser is open and only records what it shows. This
    // is the one moment at which the wizard can be seen disabled.
    host::QueueFormAction([&](host::HostForm& chooser) {
      wizardDisabled = !wizard->enabled;
      preselected = chooser.At(kTree).treeSelection;
      tree = chooser.At(kTree).treeItems;
      return platform::FormEvent{platform::FormEventKind::Click, 0};  // ignored
    });
    // The second action is the user's answer, and it has to be queued before Choose, which returns
    // only when the chooser is done.
    if (c.select == -3) host::QueueCloseRequest();
    else if (c.select == -2) host::QueueClick(kApply);
    else host::QueueSelectAndClick(kTree, c.select, kApply);

    // Apply without a selection shows the message and gives back the field unchanged, while
    // closing the window gives an empty string.
    EXPECT_EQ(Choose(c.field), c.result) << c.name;
    EXPECT_TRUE(wizardDisabled) << c.name;
    EXPECT_TRUE(wizard->enabled) << c.name;
    EXPECT_EQ(preselected, c.preselected) << c.name;
    ASSERT_EQ(tree.size(), 6u) << c.name;
    // Item 2 hangs under item 0, so the tree shows just the last part of "Games\Chess" and finds
    // its parent by index.
    EXPECT_EQ(tree[2].text, "Chess") << c.name;
    EXPECT_EQ(tree[2].parent, 0) << c.name;
    const host::HostForm& chooser = Chooser();
    EXPECT_TRUE(chooser.closed) << c.name;
    EXPECT_EQ(chooser.spec.owner, wizard) << c.name;
    ASSERT_EQ(host::MessageBoxCalls().size(), c.message ? 1u : 0u) << c.name;
    if (c.message) {
      const host::MessageBoxCall& box = host::MessageBoxCalls()[0];
      EXPECT_EQ(box.caption, " Select Start Menu Folder");
      EXPECT_EQ(box.text, "No valid start menu folder.");
      EXPECT_EQ(box.style, platform::kMbOk | platform::kMbIconStop);
      EXPECT_EQ(box.owner, &chooser);
    }
    CloseWizardWindow();
  }
}

// Pins the window's fixed measures and the creation order of its controls. The close request ends
// the chooser at once, and its form is examined afterwards.
TEST_F(StartMenuChooserTest, WindowOverTheWizard) {
  ASSERT_NE(BuildWizardWindow("Demo"), nullptr);
  host::QueueCloseRequest();
  Choose("Games");
  const host::HostForm& chooser = Chooser();
  EXPECT_EQ(chooser.spec.caption, " Select Directory");
  EXPECT_EQ(chooser.spec.clientWidth, 220);
  EXPECT_EQ(chooser.spec.clientHeight, 300);
  EXPECT_TRUE(chooser.spec.systemMenu);
  EXPECT_TRUE(chooser.shown);
  EXPECT_EQ(chooser.focused, kTree);
  ASSERT_EQ(chooser.creationOrder, (std::vector<int>{kTree, kApply}));
  const platform::Rect tree = chooser.At(kTree).spec.rect, apply = chooser.At(kApply).spec.rect;
  EXPECT_EQ(chooser.At(kTree).spec.kind, platform::ControlKind::Tree);
  EXPECT_EQ((std::vector<int>{tree.x, tree.y, tree.width, tree.height}),
            (std::vector<int>{10, 10, 200, 260}));
  EXPECT_EQ((std::vector<int>{apply.x, apply.y, apply.width, apply.height}),
            (std::vector<int>{75, 276, 70, 20}));
  EXPECT_EQ(chooser.At(kApply).text, "Apply");
}

// If the window cannot be made, the answer is the same empty string as for closing it.
TEST_F(StartMenuChooserTest, NothingWhenTheWindowCannotBeMade) {
  ASSERT_NE(BuildWizardWindow("Demo"), nullptr);
  host::FailFormCreation(true);
  host::QueueClick(kApply);
  EXPECT_EQ(Choose("Games"), "");
  EXPECT_TRUE(host::Forms().back()->enabled);  // the wizard, left as it was
  // The queued click is still waiting, which proves that no window loop ran.
  EXPECT_EQ(host::QueuedFormActions(), 1);
}

}  // namespace
}  // namespace quorvel
