// Text tests, the installer's "+" for strings: each form joins as the
// library's does, also when a moved-from left side is joined with itself
// and when a side is empty or outgrows the small-string buffer.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "text/joined_text.h"

namespace quorvel {
namespace {

struct JoinCase {
  const char *left, *right;
};

TEST(JoinedText, EveryFormGivesTheLeftThenTheRight) {
  const JoinCase cases[] = {
      {"C:\\Program Files\\", "setup.ini"},
      {"", "right"},
      {"left", ""},
      {"", ""},
      {"a folder name longer than the sixteen bytes kept inline", "\\and a file name as long.txt"},
  };
  for (const JoinCase& c : cases) {
    const std::string left = c.left, right = c.right, expected = std::string(c.left).append(c.right);
    EXPECT_EQ(left + right, expected) << c.left << " | " << c.right;
    EXPECT_EQ(left + c.right, expected) << c.left << " | " << c.right;
    EXPECT_EQ(c.left + right, expected) << c.left << " | " << c.right;
    EXPECT_EQ(std::string(left) + right, expected) << c.left << " | " << c.right;
    EXPECT_EQ(std::string(left) + c.right, expected) << c.left << " | " << c.right;
  }
}

TEST(JoinedText, AMovedLeftSideJoinsWithItself) {
  for (const char* text : {"ab", "a text longer than the sixteen bytes kept inline"}) {
    std::string both = text;
    const std::string joined = std::move(both) + both;
    EXPECT_EQ(joined, std::string(text).append(text)) << text;
  }
}

}  // namespace
}  // namespace quorvel
