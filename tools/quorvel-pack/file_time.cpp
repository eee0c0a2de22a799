// Builder: FILETIME conversion, the SOURCE_DATE_EPOCH cap and the listing form.
#include "file_time.h"

#include <cstdio>
#include <ctime>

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

std::string FormatFileTime(uint64_t fileTime) {
  int64_t seconds = int64_t(fileTime / kFileTimeTicksPerSecond) -
                    int64_t(kUnixEpochFileTime / kFileTimeTicksPerSecond);
  time_t unixTime = time_t(seconds);
  struct tm parts;
  char text[32];
  if (gmtime_r(&unixTime, &parts) == nullptr ||
      strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts) == 0) {
    return "-";
  }
  return text;
}

}  // namespace quorvel::pack
