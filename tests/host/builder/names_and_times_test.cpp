// Builder tests: the conversions behind pack entries: Linux names to the
// installer's code page, the language list's file names, and FILETIME values.
#include "builder_fixture.h"
#include "product_folder.h"
#include "windows_names.h"

namespace quorvel::pack::testing {
namespace {

TEST(WindowsNames, ConvertsUtf8ToTheCodePageOrSaysWhyNot) {
  struct Case {
    const char* host;
    unsigned codePage;
    bool ok;
    const char* windows;  // or what the problem says
  } cases[] = {
      {"readme.txt", 1252, true, "readme.txt"},
      {"Gr\xC3\xBC\xC3\x9F" "e.txt", 1252, true, "Gr\xFC\xDF" "e.txt"},   // U+00FC U+00DF
      {"\xE2\x82\xAC" "uro", 1252, true, "\x80uro"},                       // U+20AC in 80..9F
      {"\xC5\x93\xC5\xB8", 1252, true, "\x9C\x9F"},                        // U+0153 U+0178
      {"\xC2\xA0nbsp", 1252, true, "\xA0nbsp"},
      {"\xD0\x9F\xD1\x80\xD0\xB8.txt", 1251, true, "\xCF\xF0\xE8.txt"},
      {"\xE6\x97\xA5", 1252, false, "U+65E5, which code page 1252 cannot hold"},
      {"\xD0\x9F.txt", 1252, false, "U+041F, which code page 1252 cannot hold"},
      {"Gr\xC3\xBC\xC3\x9F" "e", 1251, false, "U+00FC, which code page 1251 cannot hold"},
      {"\xC2\x81", 1252, false, "U+0081"},  // a byte 1252 leaves undefined
      {"\xFF" "x", 1252, false, "not UTF-8"},
      {"\xC0\xAF", 1252, false, "not UTF-8"},  // overlong "/"
      {"\xED\xA0\x80", 1252, false, "not UTF-8"},  // a surrogate
      {"cut\xC3", 1252, false, "not UTF-8"},
      {"a\\b", 1252, false, "cannot have"},
      {"c:d", 1252, false, "Windows cannot hold this name as written: a drive"},
      {"data.txt:hidden", 1252, false, "a stream name"},
      {"what?", 1252, false, "a wildcard"},
      {"tab\there", 1252, false, "a control character"},
      {"NUL.txt", 1252, false, "a device name"},
      {"com1", 1252, false, "a device name"},
      {"trail.", 1252, false, "a name ending in a dot or a blank"},
      {"space ", 1252, false, "a name ending in a dot or a blank"},
  };
  for (const Case& c : cases) {
    std::string windows = "junk", problem;
    EXPECT_EQ(WindowsNameOf(c.host, c.codePage, &windows, &problem), c.ok) << c.host;
    if (c.ok) {
      EXPECT_EQ(windows, c.windows) << c.host;
    } else {
      EXPECT_NE(problem.find(c.windows), std::string::npos) << c.host << ": " << problem;
    }
  }
}

TEST(LanguageList, NamesTheFilesTheInstallerCanChoose) {
  // A "|" ends an entry. An unended entry counts only when it is the whole list, a name listed
  // twice appears once, and an empty entry is skipped.
  struct Case {
    const char* list;
    std::vector<std::string> names;
  } cases[] = {
      {"deutsch.lng#7|english.lng#9|", {"deutsch.lng", "english.lng"}},
      {"deutsch.lng#7|english.lng#9", {"deutsch.lng"}},  // the unended entry is never chosen
      {"english.lng", {"english.lng"}},
      {"english.lng#9", {"english.lng"}},
      {"", {}},
      {"a.lng#7|a.lng#9|", {"a.lng"}},
      {"|x.lng#1|", {"x.lng"}},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageFileNames(c.list), c.names) << c.list;
}

TEST(FileTimes, ConvertUnixTimesAndTheEpochLimit) {
  EXPECT_EQ(FileTimeFromUnix(0, 0), kUnixEpochFileTime);
  // A tick is 100 nanoseconds and the rest is cut off, so 999 ns give 9 ticks.
  EXPECT_EQ(FileTimeFromUnix(1, 999), kUnixEpochFileTime + kFileTimeTicksPerSecond + 9);
  // One second before the first FILETIME gives 0 instead of wrapping to a huge unsigned value.
  EXPECT_EQ(FileTimeFromUnix(-11644473600 - 1, 0), 0u);  // before 1601
  EXPECT_EQ(FormatFileTime(FileTimeFromUnix(kFixtureTime, 0)), "2020-09-13 12:26:40");
  EXPECT_EQ(FormatFileTime(kUnixEpochFileTime), "1970-01-01 00:00:00");
  // One tick before 1970 still belongs to the second before, so the fraction is dropped and not
  // rounded up.
  EXPECT_EQ(FormatFileTime(kUnixEpochFileTime - 1), "1969-12-31 23:59:59");
  // The year 2000 is a leap year although it divides by 100, because it also divides by 400.
  EXPECT_EQ(FormatFileTime(FileTimeFromUnix(951782400, 0)), "2000-02-29 00:00:00");
  EXPECT_EQ(FormatFileTime(0), "1601-01-01 00:00:00");

  // Only plain digits are accepted, with no sign, space or trailing letter, and a number too large
  // is refused. A refused text must leave the clamp inactive.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"0", true},   {"1600000000", true}, {"", false},  {"-1", false},
               {"12a", false}, {" 12", false},       {"99999999999999", false}};
  for (const Case& c : cases) {
    TimeClamp clamp;
    EXPECT_EQ(ParseSourceDateEpoch(c.text, &clamp), c.ok) << c.text;
    EXPECT_EQ(clamp.active, c.ok) << c.text;
  }
  TimeClamp clamp;
  ASSERT_TRUE(ParseSourceDateEpoch("1600000000", &clamp));
  // The clamp is an upper limit: a later time is pulled down to it, an earlier one stays.
  EXPECT_EQ(clamp.Apply(FileTimeFromUnix(1600000001, 0)), FileTimeFromUnix(1600000000, 0));
  EXPECT_EQ(clamp.Apply(FileTimeFromUnix(1599999999, 0)), FileTimeFromUnix(1599999999, 0));
}

}  // namespace
}  // namespace quorvel::pack::testing
