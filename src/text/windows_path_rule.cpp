// Text: the rule for names Windows cannot hold as written, one name at a
// time after the path's own start is checked.
#include "text/windows_path_rule.h"

#include <cstdint>

#include "text/ascii_case.h"

namespace quorvel {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Windows takes a device's name up to the first "." and without the blanks
// before it ("nul .txt" opens NUL). It counts the Latin-1 superscripts
// 1, 2 and 3 as digits of COM and LPT: they are the bytes B9, B2 and B3 in
// 1252 and most single-byte code pages. Where a code page has letters there
// (1250, 1251, 874) the rule refuses them all the same: a needless refusal
// costs less than a file written to a port.
bool IsDeviceName(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = AsciiLowered(base);
  if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
  if (base.size() != 4 || (base.compare(0, 3, "com") != 0 && base.compare(0, 3, "lpt") != 0))
    return false;
  const uint8_t digit = uint8_t(base[3]);
  // COM0 and LPT0 are ordinary names to Windows.
  return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

const char* NameProblem(const std::string& name) {
  if (name.empty()) return "an empty name (\"\\\\\")";
  for (char c : name) {
    if (uint8_t(c) < 0x20) return "a control character";
    if (c == ':') return "a stream name (\":\"), which hides the data in another file";
    if (c == '*' || c == '?') return "a wildcard (\"*\" or \"?\")";
    if (c == '<' || c == '>' || c == '"' || c == '|') return "a character refused in file names (<>\"|)";
  }
  if (name == "..") return "a climb out of the folder (\"..\")";
  if (name.back() == '.' || name.back() == ' ')
    return "a name ending in a dot or a blank, which would be dropped";
  if (IsDeviceName(name))
    return "a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9), which opens the device instead of a file";
  return nullptr;
}

}  // namespace

const char* WindowsPathProblem(const std::string& relativePath) {
  if (relativePath.empty()) return "an empty path";
  if (IsSeparator(relativePath[0])) {
    return relativePath.size() > 1 && IsSeparator(relativePath[1]) ? "a network path"
                                                                    : "a path from the root (\"\\\")";
  }
  if (relativePath.size() > 1 && relativePath[1] == ':') return "a drive (\"X:\")";
  // A folder's path may end with its separator.
  const size_t end = IsSeparator(relativePath.back()) ? relativePath.size() - 1 : relativePath.size();
  for (size_t start = 0; start <= end;) {
    size_t stop = start;
    while (stop < end && !IsSeparator(relativePath[stop])) ++stop;
    if (const char* problem = NameProblem(relativePath.substr(start, stop - start))) return problem;
    start = stop + 1;
  }
  return nullptr;
}

}  // namespace quorvel
