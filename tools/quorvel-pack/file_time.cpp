// Builder: FILETIME conversion, the SOURCE_DATE_EPOCH cap and the listing form.
#include "file_time.h"

#include <cstdio>

namespace quorvel::pack {

uint64_t FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds) {
  constexpr int64_t kSecondsFrom1601To1970 = int64_t(kUnixEpochFileTime / kFileTimeTicksPerSecond);
  if (seconds < -kSecondsFrom1601To1970) return 0;
  return uint64_t(seconds + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond + nanoseconds / 100;
}

bool ParseSourceDateEpoch(const std::string& text, TimeClamp* clamp) {
  // Far enough for any real date and small enough that the FILETIME fits.
  constexpr uint64_t kLargestSeconds = 253402300799ull;  // 9999-12-31 23:59:59
  if (text.empty() || text.size() > 12) return false;
  uint64_t seconds = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    seconds = seconds * 10 + uint64_t(c - '0');
  }
  if (seconds > kLargestSeconds) return false;
  clamp->active = true;
  clamp->latest = FileTimeFromUnix(int64_t(seconds), 0);
  return true;
}

// The civil date of a day count since 1970 (the proleptic Gregorian
// calendar), computed here so that every system prints the same.
std::string FormatFileTime(uint64_t fileTime) {
  const int64_t seconds = int64_t(fileTime / kFileTimeTicksPerSecond) -
                          int64_t(kUnixEpochFileTime / kFileTimeTicksPerSecond);
  int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const int64_t inDay = seconds - days * 86400;
  days += 719468;  // from 1970-03-01 back to 0000-03-01
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day), static_cast<long long>(inDay / 3600),
                static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60));
  return text;
}

}  // namespace quorvel::pack
