// Builder: sizes in words of the description; see size_text.h.
#include "size_text.h"

#include <cmath>

#include "text/ascii_case.h"

namespace quorvel::pack {
namespace {

constexpr uint64_t kKb = 1024, kMb = kKb * 1024, kGb = kMb * 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The bytes of a unit word; 0 for a word that is no unit.
uint64_t UnitBytes(const std::string& word) {
  struct Unit {
    const char* names[7];
    uint64_t bytes;
  };
  static const Unit kUnits[] = {
      {{"b", "byte", "bytes"}, 1},
      {{"k", "kb", "kib", "kbyte", "kbytes", "kilobyte", "kilobytes"}, kKb},
      {{"m", "mb", "mib", "mbyte", "mbytes", "megabyte", "megabytes"}, kMb},
      {{"g", "gb", "gib", "gbyte", "gbytes", "gigabyte", "gigabytes"}, kGb},
  };
  for (const Unit& unit : kUnits) {
    for (const char* name : unit.names) {
      if (name != nullptr && SameIgnoringAsciiCase(word, name)) return unit.bytes;
    }
  }
  return 0;
}

// `bytes` in tenths of `unit`, rounded up, as "12" or "12.4" + the unit's name.
std::string Tenths(uint64_t bytes, uint64_t unit, const char* name) {
  const uint64_t tenths = (bytes * 10 + unit - 1) / unit;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + " " + name;
}

}  // namespace

bool ReadSizeText(const std::string& text, uint64_t* bytes) {
  size_t i = 0;
  while (i < text.size() && !IsDigit(text[i])) ++i;
  if (i == text.size()) return false;
  double number = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) number = number * 10 + (text[i] - '0');
  if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && IsDigit(text[i + 1])) {
    double scale = 0.1;
    for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) number += (text[i] - '0') * scale;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string word;
  for (; i < text.size() && IsLetter(text[i]); ++i) word += text[i];
  const uint64_t unit = UnitBytes(word);
  // Sizes beyond what any drive holds count as unreadable, not as a wrap.
  if (unit == 0 || number * static_cast<double>(unit) >= 1e18) return false;
  *bytes = static_cast<uint64_t>(std::llround(number * static_cast<double>(unit)));
  return true;
}

std::string SizeText(uint64_t bytes) {
  if (bytes < kMb) return std::to_string(bytes == 0 ? 1 : (bytes + kKb - 1) / kKb) + " KB";
  if (bytes < kGb) return Tenths(bytes, kMb, "MB");
  return Tenths(bytes, kGb, "GB");
}

bool SizeFarFrom(uint64_t written, uint64_t real) {
  const uint64_t off = written > real ? written - real : real - written;
  return off > real / 10 && off > kMb;
}

}  // namespace quorvel::pack
