// The decimal reader shared by INI values, the language list and "/R":
// what is read, where reading stops, and the 32-bit limits.
#include "text/decimal_text.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ParseDecimal, ReadsSignedDecimalsAndSaturates) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"", 0},        {"\n\v\f 5", 5},        {"42", 42},     {" \t42", 42}, {"+42", 42},       {"-7", -7},
               {"42abc", 42},  {"abc", 0},     {"0x10", 0},   {"- 4", 0},        {"1 2", 1},
               {"4294967297", INT32_MAX}, {"-2147483649", INT32_MIN}, {"-2147483648", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(DecimalText, WritesDigitsPaddedWithZeros) {
  struct Case {
    uint64_t value;
    int minimumDigits;
    const char* text;
  } cases[] = {{0, 1, "0"},     {7, 4, "0007"},  {2026, 4, "2026"},
               {12345, 4, "12345"}, {0, 2, "00"}, {65536, 1, "65536"},
               {4294967296, 1, "4294967296"}, {UINT64_MAX, 1, "18446744073709551615"}};
  for (const Case& c : cases) EXPECT_EQ(DecimalText(c.value, c.minimumDigits), c.text) << c.value;
}

TEST(SignedDecimalText, WritesTheSignOfNegativeValuesOnly) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"}, {-1, "-1"}, {42, "42"}, {-128, "-128"},
               {INT32_MIN, "-2147483648"}, {INT64_MIN, "-9223372036854775808"}};
  for (const Case& c : cases) EXPECT_EQ(SignedDecimalText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace quorvel
