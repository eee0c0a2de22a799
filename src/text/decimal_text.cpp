// Text: reading decimal numbers out of text.
#include "text/decimal_text.h"

namespace quorvel {

namespace {
bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Skips the leading white space and the sign; true for "-".
bool ReadSign(const std::string& text, size_t* i) {
  while (*i < text.size() && IsWhiteSpace(text[*i])) ++*i;
  bool negative = false;
  if (*i < text.size() && (text[*i] == '+' || text[*i] == '-')) {
    negative = text[*i] == '-';
    ++*i;
  }
  return negative;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t ParseDecimal(const std::string& text) {
  size_t i = 0;
  const bool negative = ReadSign(text, &i);
  const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
  int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) magnitude = limit;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

uint32_t ParseDecimalWrapping(const std::string& text) {
  size_t i = 0;
  const bool negative = ReadSign(text, &i);
  uint32_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10u + uint32_t(text[i] - '0');
  return negative ? 0u - value : value;
}

std::string DecimalText(uint64_t value, int minimumDigits) {
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + value % 10));
    value /= 10;
  } while (value != 0);
  if (int(digits.size()) < minimumDigits) digits.insert(0, size_t(minimumDigits) - digits.size(), '0');
  return digits;
}

}  // namespace quorvel
