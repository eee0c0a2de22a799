// The converter between UTF-8 and the single-byte Windows code pages: the
// system's tables (iconv natively, Windows' own under Wine) against the
// iconv program's (and the one byte Windows adds), and the conversions with the characters a code page
// lacks and the UTF-8 that is malformed.
#include "text/code_page.h"

#include <gtest/gtest.h>

#include "iconv_code_pages.h"

namespace quorvel {
namespace {

// What Windows' tables map beyond the C library's; the host layer follows.
struct WindowsAddition {
  unsigned codePage;
  int byte;
  char16_t character;
};
constexpr WindowsAddition kWindowsAdditions[] = {{1255, 0xCA, 0x05BA}};

TEST(CodePageTables, EveryByteAsIconvMapsIt) {
  for (IconvUpperHalf reference : kIconvUpperHalves) {
    for (const WindowsAddition& addition : kWindowsAdditions) {
      if (addition.codePage == reference.codePage)
        reference.characters[addition.byte - 0x80] = addition.character;
    }
    std::string why;
    ASSERT_TRUE(CodePageSupported(reference.codePage, &why)) << why;
    for (int i = 0; i < 128; ++i) {
      const std::string byte(1, char(0x80 + i));
      std::u16string utf16;
      ConversionStop stop;
      bool decoded = CodePageToUtf16(reference.codePage, byte, &utf16, &stop);
      SCOPED_TRACE(testing::Message() << "code page " << reference.codePage << ", byte 0x"
                                      << std::hex << 0x80 + i);
      if (reference.characters[i] == 0) {
        EXPECT_FALSE(decoded) << "decoded as U+" << std::hex << unsigned(utf16[0]);
        continue;
      }
      ASSERT_TRUE(decoded);
      ASSERT_EQ(utf16.size(), 1u);
      EXPECT_EQ(unsigned(utf16[0]), unsigned(reference.characters[i]));
      // And back, through UTF-8.
      std::string utf8, back;
      ASSERT_TRUE(CodePageToUtf8(reference.codePage, byte, &utf8, &stop));
      ASSERT_TRUE(Utf8ToCodePage(reference.codePage, utf8, &back, &stop));
      EXPECT_EQ(back, byte);
    }
  }
}

struct ToCodePageCase {
  const char* what;
  unsigned codePage;
  const char* utf8;
  bool converts;
  const char* bytes;        // when it converts
  size_t stopOffset;        // when it does not
  uint32_t stopCodePoint;   // 0: malformed UTF-8
};

TEST(Utf8ToCodePage, ConvertsOrNamesWhereAndWhatStopped) {
  const ToCodePageCase cases[] = {
      {"ASCII stays", 1252, "setup.ini", true, "setup.ini", 0, 0},
      {"empty", 1252, "", true, "", 0, 0},
      {"German in 1252", 1252, "M\xC3\xBCller Gr\xC3\xB6\xC3\x9F" "e", true,
       "M\xFCller Gr\xF6\xDF" "e", 0, 0},
      {"the euro sign from the 80-9F range", 1252, "\xE2\x82\xAC", true, "\x80", 0, 0},
      {"Russian in 1251", 1251, "\xD0\x9F\xD1\x80\xD0\xB8", true, "\xCF\xF0\xE8", 0, 0},
      {"Czech in 1250", 1250, "\xC4\x8C" "e\xC5\xA1tina", true, "\xC8" "e\x9Atina", 0, 0},
      {"Greek in 1253", 1253, "\xCE\xB1", true, "\xE1", 0, 0},
      {"Japanese in 1252", 1252, "ab\xE6\x97\xA5\xE6\x9C\xAC", false, "", 2, 0x65E5},
      {"Cyrillic in 1252", 1252, "\xD0\x9F", false, "", 0, 0x41F},
      {"a German letter in 1251", 1251, "x\xC3\xBC", false, "", 1, 0xFC},
      {"a C1 control is no character", 1252, "\xC2\x81", false, "", 0, 0x81},
      {"a private-use character", 1252, "\xEE\x80\x80", false, "", 0, 0xE000},
      {"a stray continuation byte", 1252, "a\x80", false, "", 1, 0},
      {"an overlong slash", 1252, "\xC0\xAF", false, "", 0, 0},
      {"a surrogate", 1252, "\xED\xA0\x80", false, "", 0, 0},
      {"cut off", 1252, "ok\xE2\x82", false, "", 2, 0},
      {"a 1252 byte as it is", 1252, "\xFC", false, "", 0, 0},
      {"an unsupported code page holds only ASCII", 932, "\xC3\xBC", false, "", 0, 0xFC},
  };
  for (const ToCodePageCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    ConversionStop stop;
    ASSERT_EQ(Utf8ToCodePage(c.codePage, c.utf8, &bytes, &stop), c.converts);
    if (c.converts) {
      EXPECT_EQ(bytes, c.bytes);
    } else {
      EXPECT_EQ(stop.offset, c.stopOffset);
      EXPECT_EQ(stop.codePoint, c.stopCodePoint);
    }
  }
}

TEST(CodePageToUtf8, UndefinedBytesStop) {
  std::string utf8;
  ConversionStop stop;
  ASSERT_TRUE(CodePageToUtf8(1251, "\xCF\xF0\xE8 1", &utf8, &stop));
  EXPECT_EQ(utf8, "\xD0\x9F\xD1\x80\xD0\xB8 1");
  // 0x98 is the one byte that 1251 leaves open.
  EXPECT_FALSE(CodePageToUtf8(1251, "ab\x98", &utf8, &stop));
  EXPECT_EQ(stop.offset, 2u);
  std::u16string utf16;
  ASSERT_TRUE(CodePageToUtf16(1252, "J\xFCrgen Wei\xDF", &utf16, &stop));
  EXPECT_EQ(utf16, u"J\u00FCrgen Wei\u00DF");
}

TEST(CodePageSupported, SingleByteWindowsCodePagesOnly) {
  struct Case {
    unsigned codePage;
    bool supported;
    const char* saying;
  } cases[] = {
      {874, true, ""},   {1250, true, ""},  {1252, true, ""},  {1258, true, ""},
      {932, false, "double-byte"},          {936, false, "double-byte"},
      {949, false, "double-byte"},          {950, false, "double-byte"},
      {1249, false, "874 and 1250 to 1258"}, {1259, false, "874 and 1250 to 1258"},
      {437, false, "874 and 1250 to 1258"},  {65001, false, "874 and 1250 to 1258"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(CodePageSupported(c.codePage, &why), c.supported) << c.codePage;
    EXPECT_NE(why.find(c.saying), std::string::npos) << c.codePage << ": " << why;
  }
}

TEST(Utf8Text, WellFormedAndAscii) {
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("plain"));
  EXPECT_TRUE(IsUtf8("\xEF\xBB\xBF" "M\xC3\xBCller \xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsUtf8("M\xFCller"));
  EXPECT_FALSE(IsUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_TRUE(IsAscii("setup.ini"));
  EXPECT_FALSE(IsAscii("\xC3\xBC"));
  EXPECT_EQ(CodePointName(0xFC), "U+00FC");
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace quorvel
