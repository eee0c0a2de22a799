// Builder: value checks of the product check; see check_values.h.
#include "check_values.h"

#include "integration/folders.h"
#include "nearest_name.h"
#include "text/decimal_text.h"

namespace quorvel::pack {

// Measures single values against what the installer would make of them and words each problem as a
// phrase, leaving file, line and subject to the caller. An empty text, or an empty vector from
// MacroProblems, means there is nothing to report, so callers test the result for emptiness. No
// function keeps state: the folder's contents come in through ProductFiles, and spelling
// suggestions come from NearestName.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string NumberProblem(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  const size_t digits = i;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
  // Both conditions matter: i > digits refuses an empty text or a bare sign, and reaching the end
  // refuses anything after the digits. So " -12" passes, while "12 " and "12a" are reported.
  if (i == value.size() && i > digits) return "";
  return Quoted(value) + " is not a number; the installer reads it as " +
         std::to_string(ParseDecimal(value));
}

std::vector<std::string> FolderMacroNames() {
  std::vector<std::string> names;
  for (const FolderMacro& macro : kFolderMacros) names.push_back(macro.macro);
  return names;
}

std::vector<std::string> MacroProblems(const std::string& path,
                                       const std::vector<std::string>& replaced) {
  std::vector<std::string> problems;
  std::vector<std::string> runTime(std::begin(kRunTimeMacros), std::end(kRunTimeMacros));
  size_t start = path.find('%');
  while (start != std::string::npos) {
    const size_t end = path.find('%', start + 1);
    if (end == std::string::npos) break;
    const std::string macro = path.substr(start, end - start + 1);
    bool known = false;
    for (const std::string& name : replaced) known = known || name == macro;
    if (known) {
      if (end + 1 < path.size() && path[end + 1] == '\\') {
        problems.push_back(Quoted(macro) + " ends with a backslash already; " +
                           Quoted(macro + "\\") + " gives two");
      }
    } else {
      const std::string near = NearestName(macro, replaced);
      const std::string nearRunTime = NearestName(macro, runTime);
      // The exact comparison above has failed already, so a distance of 0 means the two differ
      // only in something NameDistance does not count.
      if (!near.empty() && near.size() == macro.size() && NameDistance(near, macro) == 0) {
        problems.push_back(Quoted(macro) + " is not replaced: macros are written exactly, " +
                           Quoted(near));
      } else if (!near.empty()) {
        problems.push_back("unknown macro " + Quoted(macro) + "; did you mean " + Quoted(near) +
                           "?");
      } else if (!nearRunTime.empty()) {
        problems.push_back(Quoted(macro) + " is not replaced here");
      } else {
        problems.push_back("unknown macro " + Quoted(macro) + "; it stays as written");
      }
    }
    // Resuming behind the closing percent sign keeps it from opening another pair: "%a%b%c%"
    // yields %a% and %c%, and never %b%.
    start = path.find('%', end + 1);
  }
  return problems;
}

std::string InstalledFileProblem(const std::string& path, const ProductFiles& files) {
  if (path.empty() || files.HasInstalled(path)) return "";
  std::string problem = Quoted(path) + " is not among the files below files/";
  // The other folder is tried before the nearest name, since a file in the wrong place explains
  // more than a similar spelling.
  if (files.HasPacked(path)) return problem + "; it lies beside setup.ini, which is not installed";
  const std::string near = NearestName(path, files.installed);
  return near.empty() ? problem : problem + "; did you mean " + Quoted(near) + "?";
}

std::string PackedFileProblem(const std::string& name, const ProductFiles& files) {
  if (name.empty() || files.HasPacked(name)) return "";
  std::string problem = Quoted(name) + " is not beside setup.ini";
  if (files.HasInstalled(name)) return problem + "; files/ is installed, not unpacked for setup";
  const std::string near = NearestName(name, files.packed);
  return near.empty() ? problem : problem + "; did you mean " + Quoted(near) + "?";
}

}  // namespace quorvel::pack
