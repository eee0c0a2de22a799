// Wizard tests: the start-menu chooser's decisions as tables: the order of
// the folder list, the tree made of it, the preselection from the field
// text and the path of an item.
#include "wizard/startmenu_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(StartMenuFoldersTest, OrderComparesLowerCaseWithTheBackslashFirst) {
  struct Case {
    const char* a;
    const char* b;
    bool before;
  } cases[] = {
      {"Games", "Games\\Chess", true},    // a folder before its subfolders
      {"Games\\Chess", "Games 2", true},  // "\" below " "
      {"Games 2", "Games\\Chess", false},
      {"A\\B", "A!", true},
      {"apple", "Banana", true},  // letters as lower case, not by their bytes
      {"Banana", "apple", false},
      {"[x", "Ax", true},          // "A" counts as "a", above "["
      {"Games", "games", false},   // equal without regard to case
      {"games", "Games", false},
      {"\xE4pfel", "Zebra", false},  // other bytes by their value
      {"", "A", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuFolderBefore(c.a, c.b), c.before) << c.a << " / " << c.b;
}

const std::vector<std::string> kFolders = {"Games",    "Games\\Chess", "Games\\Chess\\Old",
                                           "Games\\Go", "Games 2",     "Tools",
                                           "Tools\\Games"};

TEST(StartMenuFoldersTest, TreeHangsEachFolderUnderItsParent) {
  const std::vector<MenuItem> items = MenuItemsOf(kFolders);
  const std::vector<platform::TreeItem> tree = MenuTreeOf(items);
  struct Row {
    const char* text;
    int level, parent;
  } rows[] = {{"Games", 0, -1}, {"Chess", 1, 0}, {"Old", 2, 1}, {"Go", 1, 0},
              {"Games 2", 0, -1}, {"Tools", 0, -1}, {"Games", 1, 5}};
  ASSERT_EQ(items.size(), std::size(rows));
  ASSERT_EQ(tree.size(), std::size(rows));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].text, rows[i].text) << i;
    EXPECT_EQ(items[i].level, rows[i].level) << i;
    EXPECT_EQ(tree[i].text, rows[i].text) << i;
    EXPECT_EQ(tree[i].parent, rows[i].parent) << i;
    // The path of each item is the folder it was made of.
    EXPECT_EQ(MenuItemPath(items, static_cast<int>(i)), kFolders[i]) << i;
  }
  EXPECT_EQ(MenuItemPath(items, -1), "");
  EXPECT_EQ(MenuItemPath(items, static_cast<int>(items.size())), "");
  EXPECT_TRUE(MenuTreeOf({}).empty());
}

TEST(StartMenuFoldersTest, PreselectsTheDeepestMatchOfTheLeadingParts) {
  const std::vector<MenuItem> items = MenuItemsOf(kFolders);
  struct Case {
    const char* field;
    int item;  // -1: nothing selected
  } cases[] = {
      {"Games\\New Product", 0},  // Games exists, its subfolder does not
      {"Games\\Chess", 1},
      {"Games\\Chess\\Old", 2},
      {"Games\\Chess\\Old\\Deeper", 2},
      {"Games\\Go", 3},
      {"Games 2\\Chess", 4},  // not the Chess below Games
      {"Tools\\Games", 6},    // the nested one, not the top folder of that name
      {"Games\\", 0},
      {"games\\Chess", -1},  // letter case counts
      {"Nowhere\\Games", -1},
      {"", -1},
      {"\\Games", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PreselectedMenuItem(items, c.field), c.item) << c.field;
  EXPECT_EQ(PreselectedMenuItem({}, "Games"), -1);
}

}  // namespace
}  // namespace quorvel
