// Builder: time stamps of pack entries. Packs store Windows FILETIME values
// (100 ns since 1601-01-01 UTC); Linux gives seconds and nanoseconds since
// 1970. SOURCE_DATE_EPOCH caps every time for reproducible builds.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel::pack {

constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;
constexpr uint64_t kFileTimeTicksPerSecond = 10000000ull;

// Times before 1601 become 0.
uint64_t FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds);

// Times later than the limit become the limit, when a limit is set.
struct TimeClamp {
  bool active = false;
  uint64_t latest = 0;  // FILETIME
  uint64_t Apply(uint64_t fileTime) const {
    return active && fileTime > latest ? latest : fileTime;
  }
};

// SOURCE_DATE_EPOCH is a decimal count of seconds since 1970; false for
// anything else (empty, a sign, other characters, out of range).
bool ParseSourceDateEpoch(const std::string& text, TimeClamp* clamp);

// "YYYY-MM-DD HH:MM:SS" in UTC, for listings.
std::string FormatFileTime(uint64_t fileTime);

}  // namespace quorvel::pack
