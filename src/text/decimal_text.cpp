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
  // Divided by ten a 16-bit piece at a time, high piece first: a 64-bit
  // division would bring the C library's helpers (752 bytes) into the
  // 32-bit installer.
  uint16_t pieces[4] = {uint16_t(value >> 48), uint16_t(value >> 32), uint16_t(value >> 16),
                        uint16_t(value)};
  std::string digits;
  for (bool more = true; more;) {
    uint32_t rest = 0;
    more = false;
    for (uint16_t& piece : pieces) {
      const uint32_t part = rest << 16 | piece;
      piece = uint16_t(part / 10);
      rest = part % 10;
      more = more || piece != 0;
    }
    digits.insert(digits.begin(), char('0' + rest));
  }
  if (int(digits.size()) < minimumDigits) digits.insert(0, size_t(minimumDigits) - digits.size(), '0');
  return digits;
}

std::string SignedDecimalText(int64_t value) {
  return value < 0 ? "-" + DecimalText(0 - uint64_t(value)) : DecimalText(uint64_t(value));
}

}  // namespace quorvel
