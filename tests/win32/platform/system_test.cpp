// Win32 platform layer tests, the process's surroundings: temporary folder,
// GUID text, environment values (missing, empty, set) and the module path.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/system.h"

namespace quorvel::platform {
namespace {

// The tests check the form of each answer where its value depends on the machine or the run, as
// with folders, GUIDs and the module path. The environment test sets the variables it reads and
// does not clear them afterwards.
TEST(Win32SystemTest, TemporaryFolderIsALongFolderPath) {
  std::string folder = TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(IsFolder(folder));
  EXPECT_EQ(folder.find('~'), std::string::npos) << folder;  // no 8.3 short names
}

// The length is 32 hex digits, 4 hyphens and 2 braces. Groups of 8, 4, 4, 4 and 12 digits after
// the opening brace put the hyphens at 9, 14, 19 and 24.
TEST(Win32SystemTest, GuidTextHasTheStringFromGuid2Form) {
  std::string guid = NewGuidText();
  ASSERT_EQ(guid.size(), 38u) << guid;
  for (size_t i = 0; i < guid.size(); ++i) {
    char c = guid[i];
    if (i == 0) EXPECT_EQ(c, '{');
    else if (i == 37) EXPECT_EQ(c, '}');
    else if (i == 9 || i == 14 || i == 19 || i == 24) EXPECT_EQ(c, '-');
    else EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << guid;
  }
  EXPECT_NE(NewGuidText(), guid);
}

TEST(Win32SystemTest, EnvironmentValues) {
  std::string value = "junk";
  EXPECT_FALSE(EnvironmentValue("QUORVEL_UNSET_VARIABLE", &value));
  EXPECT_EQ(value, "junk");
  ASSERT_TRUE(SetEnvironmentValue("QuorvelEmpty", ""));
  ASSERT_TRUE(EnvironmentValue("QuorvelEmpty", &value));
  EXPECT_EQ(value, "");
  // Far longer than MAX_PATH (260), so a value cut to such a buffer would show.
  std::string longValue(1000, 'v');
  ASSERT_TRUE(SetEnvironmentValue("InstallDir", longValue));
  // Read under another case than it was set, since Windows ignores case in variable names.
  ASSERT_TRUE(EnvironmentValue("INSTALLDIR", &value));
  EXPECT_EQ(value, longValue);
}

TEST(Win32SystemTest, ModulePathNamesThisProgram) {
  std::string path = ModulePath();
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(path.substr(path.size() - 4), ".exe");
  EXPECT_TRUE(FindEntryExists(path));
  EXPECT_FALSE(CommandLineText().empty());
}

}  // namespace
}  // namespace quorvel::platform
