// Text tests: the one rule for paths Windows cannot hold as written, as one
// table: every kind of refusal, its edges, and names that only look like
// one. Pure strings; both targets.
#include <gtest/gtest.h>

#include <string>

#include "text/windows_path_rule.h"

namespace quorvel {
namespace {

struct RuleCase {
  std::string path;
  const char* refusedFor;  // a word of the reason; nullptr: Windows holds it as written
};

TEST(WindowsPathRule, RefusesWhatWindowsCannotHoldAsWritten) {
  const RuleCase cases[] = {
      // Held as written.
      {"ok.txt", nullptr},
      {"sub\\deep\\file.dat", nullptr},
      {"sub/file.dat", nullptr},
      {"empty\\", nullptr},  // a folder's entry
      {"..name", nullptr},
      {"a..b", nullptr},
      {"sub\\..x\\x", nullptr},
      {".hidden", nullptr},
      {" lead", nullptr},
      {"M\xFCller Gr\xF6\xDF" "e.txt", nullptr},
      {"tilde~1.txt", nullptr},
      {"del\x7F", nullptr},
      {"CONSOLE.txt", nullptr},
      {"NULL", nullptr},
      {"xNUL.txt", nullptr},
      {"COM10.log", nullptr},
      {"COM0", nullptr},
      {"LPT0.txt", nullptr},
      {"COM", nullptr},
      {"AUXI", nullptr},
      {"sub\\CONx\\file", nullptr},
      // Outside the target folder.
      {"", "empty"},
      {"..", "climb"},
      {"..\\evil.txt", "climb"},
      {"../evil.txt", "climb"},
      {"sub\\..\\..\\evil.txt", "climb"},
      {"sub/../../evil.txt", "climb"},
      {"sub\\..", "climb"},
      {"\\evil.txt", "root"},
      {"/evil.txt", "root"},
      {"\\", "root"},
      {"\\\\server\\share\\evil.txt", "network"},
      {"//server/share/evil.txt", "network"},
      {"C:evil.txt", "drive"},
      {"C:\\evil.txt", "drive"},
      {"z:", "drive"},
      // Streams, wildcards and the other characters Windows refuses.
      {"data.txt:hidden", "stream"},
      {"sub\\data.txt::$DATA", "stream"},
      {"ab:c\\d", "stream"},
      {"what?.txt", "wildcard"},
      {"sub\\*.txt", "wildcard"},
      {"a<b", "refused"},
      {"a>b", "refused"},
      {"say\"hi\"", "refused"},
      {"pipe|d", "refused"},
      {"tab\there", "control"},
      {"line\nbreak", "control"},
      {std::string("zero\0byte", 9), "control"},
      {"sub\\\x1F", "control"},
      // Names Windows cuts, and empty names.
      {"trail.", "dot"},
      {"space ", "blank"},
      {"sub.\\file", "dot"},
      {"sub \\file", "blank"},
      {".", "dot"},
      {".\\dot", "dot"},
      {"...", "dot"},
      {"sub\\\\file", "empty name"},
      {"sub\\\\", "empty name"},
      {"sub//file", "empty name"},
      // Devices, with any extension and in any letter case, wherever in the path.
      {"CON", "device"},
      {"prn.txt", "device"},
      {"Aux.ini", "device"},
      {"sub\\aux.ini", "device"},
      {"NUL.txt", "device"},
      {"nul.tar.gz", "device"},
      {"NUL .txt", "device"},
      {"NUL\\file.txt", "device"},
      {"COM1.log", "device"},
      {"com9", "device"},
      {"LPT1", "device"},
      {"lPt9.doc", "device"},
      {"nul\\", "device"},
      // The Latin-1 superscripts that Windows counts as digits.
      {"COM\xB9", "device"},
      {"com\xB2.txt", "device"},
      {"LPT\xB3.log", "device"},
      {"COM\xB4", nullptr},  // an acute accent, no digit
  };
  for (const RuleCase& c : cases) {
    const char* problem = WindowsPathProblem(c.path);
    if (c.refusedFor == nullptr) {
      EXPECT_EQ(problem, nullptr) << "\"" << c.path << "\" refused for " << problem;
    } else {
      ASSERT_NE(problem, nullptr) << "\"" << c.path << "\" held";
      EXPECT_NE(std::string(problem).find(c.refusedFor), std::string::npos)
          << "\"" << c.path << "\": " << problem;
    }
  }
}

}  // namespace
}  // namespace quorvel
