// Wizard tests, host: every shipped language file carries the licence
// notice as its third line, after the two header comments, so that a file
// passed on alone still names its licence. A new language without it fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "unit/source_files.h"

namespace quorvel {
namespace {

TEST(LanguageNotice, EveryShippedFileCarriesIt) {
  const std::string notice = "; Copyright (c) 2027 the Quorvel developers; zlib licence, see LICENSE.\r\n";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::SourcePath("languages"))) {
    if (entry.path().extension() != ".lng") continue;
    ++files;
    const std::string bytes = test::SourceBytes("languages/" + entry.path().filename().string());
    size_t third = bytes.find('\n');
    third = third == std::string::npos ? third : bytes.find('\n', third + 1);
    ASSERT_NE(third, std::string::npos) << entry.path();
    EXPECT_EQ(bytes.compare(third + 1, notice.size(), notice), 0) << entry.path();
  }
  EXPECT_GE(files, 10);
}

}  // namespace
}  // namespace quorvel
