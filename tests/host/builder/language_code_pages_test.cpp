// Builder tests: the table of shipped language files agrees with the folder
// languages/: a row for every file and a file for every row, the code page
// that the file's own header names, and no language number twice (the
// installer would pick the last of them).
#include <filesystem>
#include <set>

#include "builder_fixture.h"
#include "language_code_pages.h"

namespace quorvel::pack::testing {
namespace {

std::set<std::string> FilesInLanguagesFolder() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_SOURCE_DIR "/languages")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(LanguageCodePages, TableHasARowForEveryShippedFile) {
  std::set<std::string> rows;
  for (const ShippedLanguage& row : kShippedLanguages) rows.insert(row.file);
  EXPECT_EQ(rows, FilesInLanguagesFolder());
}

TEST(LanguageCodePages, RowsAgreeWithTheFilesHeaders) {
  std::set<unsigned> numbers;
  for (const ShippedLanguage& row : kShippedLanguages) {
    const std::string bytes = ReadFileBytes(QUORVEL_SOURCE_DIR "/languages/" + std::string(row.file));
    const size_t second = bytes.find("\r\n") + 2;
    const std::string header = "; Windows code page " + std::to_string(row.codePage) + ";";
    EXPECT_EQ(bytes.compare(second, header.size(), header), 0) << row.file;
    EXPECT_TRUE(numbers.insert(row.language).second) << row.file << ": language " << row.language;
  }
}

TEST(LanguageCodePages, FindsShippedNamesInAnyLetterCase) {
  ASSERT_NE(FindShippedLanguage("Russian.LNG"), nullptr);
  EXPECT_EQ(FindShippedLanguage("Russian.LNG")->codePage, 1251u);
  EXPECT_EQ(FindShippedLanguage("russian"), nullptr);
  EXPECT_EQ(FindShippedLanguage("mine.lng"), nullptr);
}

}  // namespace
}  // namespace quorvel::pack::testing
