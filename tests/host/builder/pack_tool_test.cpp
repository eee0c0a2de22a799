// Builder tests: the command line: usage text, exit code 2 for every
// malformed call, and nothing done for one.
#include "builder_fixture.h"

namespace quorvel::pack::testing {
namespace {

TEST_F(BuilderTest, HelpPrintsTheUsageAndSucceeds) {
  ToolRun run = Run({"--help"});
  EXPECT_EQ(run.code, kExitOk);
  // Searching backwards from position 0 can match only at the start, so this tests that the output
  // begins with the usage line.
  EXPECT_EQ(run.out.rfind("usage: quorvel-pack build PRODUCT_DIR -o FILE.exe", 0), 0u) << run.out;
}

TEST_F(BuilderTest, MalformedCommandLinesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no command given"},
      {{"pack", product}, "unknown command pack"},
      {{"build", product}, "build needs -o FILE.exe"},
      {{"build", product, product, "-o", installer}, "exactly one product folder"},
      {{"build", product, "-o", installer, "--fast"}, "unknown option --fast"},
      {{"build", product, "-o", installer, "-o", installer}, "-o is given twice"},
      {{"build", product, "-o"}, "-o needs a value"},
      {{"list"}, "list takes exactly one file"},
      {{"verify", installer, "--no-copy", "ini|"}, "unknown option --no-copy"},
      {{"extract", installer}, "extract needs -o DIR"},
      {{"build", product, "-o", installer, "-j", "0"}, "-j takes a number of threads from 1"},
      {{"build", product, "-o", installer, "-j", "four"}, "-j takes a number of threads from 1"},
      {{"build", product, "-o", installer, "-j", "-1"}, "-j takes a number of threads from 1"},
      {{"build", product, "-o", installer, "--level", "0"}, "--level takes a number from 1 to 9"},
      {{"build", product, "-o", installer, "--level", "10"}, "--level takes a number from 1 to 9"},
      {{"build", product, "-o", installer, "--codepage", "932"}, "double-byte code page"},
      {{"check", product, "--codepage", "65001"}, "874 and 1250 to 1258"},
      {{"list", installer, "--codepage", "cp1252"}, "--codepage takes the number"},
      {{"extract", installer, "-o", out, "--codepage", "9999999999"}, "--codepage takes the number"},
  };
  for (const Case& c : cases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.code, kExitUsage) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << c.message;
  }
  EXPECT_FALSE(Exists(installer));
}

}  // namespace
}  // namespace quorvel::pack::testing
