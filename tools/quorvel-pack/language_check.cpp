// Builder: language files. Only the first group of a name counts, as the
// installer reads; a text whose default is empty (the welcome page's
// copyright note) is optional and never reported missing. Windows shows a
// file's bytes in its own ANSI code page, so a file of another code page
// than the build's reads as other letters there.
#include "language_check.h"

#include <map>
#include <set>

#include "check_values.h"
#include "language_code_pages.h"
#include "nearest_name.h"
#include "text/ascii_case.h"
#include "text/code_page.h"
#include "wizard/text_rows.h"

namespace quorvel::pack {
namespace {

const TextRow* FindRow(const std::string& group, const std::string& key) {
  for (const TextRow& row : kTextRows) {
    if (SameIgnoringAsciiCase(row.group(), group) && SameIgnoringAsciiCase(row.key, key)) return &row;
  }
  return nullptr;
}

const char* KnownGroup(const std::string& name) {
  for (const TextRow& row : kTextRows) {
    if (SameIgnoringAsciiCase(row.group(), name)) return row.group();
  }
  return nullptr;
}

std::vector<std::string> GroupNames() {
  std::vector<std::string> names;
  for (const TextRow& row : kTextRows) {
    if (names.empty() || names.back() != row.group()) names.push_back(row.group());
  }
  return names;
}

std::vector<std::string> KeysOf(const char* group) {
  std::vector<std::string> keys;
  for (const TextRow& row : kTextRows) {
    if (std::string(row.group()) == group) keys.push_back(row.key);
  }
  return keys;
}

std::string DidYouMean(const std::string& what, const std::string& name,
                       const std::vector<std::string>& known) {
  const std::string near = NearestName(name, known);
  if (near.empty()) return "unknown " + what + " " + Quoted(name) + "; the installer does not read it";
  return "unknown " + what + " " + Quoted(name) + "; did you mean " + Quoted(near) + "?";
}

}  // namespace

void CheckLanguageFile(const std::string& file, const std::vector<IniLine>& lines,
                       std::vector<Finding>* findings) {
  std::map<std::string, unsigned> groupLines;  // known group → its (first) line
  std::set<std::string> present;                // "group/key" in lower case
  const char* group = nullptr;
  std::string groupName;
  bool counted = false;  // the current group is the first of its name
  for (const IniLine& line : lines) {
    if (line.kind == IniLine::Kind::Group) {
      groupName = line.name;
      group = KnownGroup(line.name);
      counted = group && groupLines.count(group) == 0;
      if (!group) {
        findings->push_back({file, line.line, line.name, DidYouMean("group", line.name, GroupNames())});
      } else if (!counted) {
        findings->push_back({file, line.line, line.name,
                             "a second [" + line.name + "] (the first is on line " +
                                 std::to_string(groupLines[group]) +
                                 "); the installer reads only the first"});
      } else {
        groupLines[group] = line.line;
      }
      continue;
    }
    if (line.kind != IniLine::Kind::Key || !group || !counted) continue;
    if (!FindRow(group, line.name)) {
      findings->push_back({file, line.line, groupName + "/" + line.name,
                           DidYouMean("key", line.name, KeysOf(group))});
      continue;
    }
    present.insert(AsciiLowered(std::string(group) + "/" + line.name));
  }
  for (const TextRow& row : kTextRows) {
    if (row.defaultText[0] == '\0') continue;
    if (present.count(AsciiLowered(std::string(row.group()) + "/" + row.key)) != 0) continue;
    auto at = groupLines.find(row.group());
    findings->push_back({file, at == groupLines.end() ? 0u : at->second,
                         std::string(row.group()) + "/" + row.key,
                         "missing; the installer shows the English default"});
  }
}

void CheckLanguageCodePage(const std::string& name, const std::string& bytes, unsigned codePage,
                           unsigned line, std::vector<Finding>* findings) {
  const ShippedLanguage* shipped = FindShippedLanguage(name);
  if (!shipped || shipped->codePage == codePage || IsAscii(bytes) || IsUtf8(bytes)) return;
  const std::string page = std::to_string(shipped->codePage);
  findings->push_back({"setup.ini", line, "Settings/Language",
                       Quoted(name) + " (" + shipped->englishName + ") is written in code page " +
                           page + ", this build is for " + std::to_string(codePage) +
                           ": a Windows of that code page shows its letters as others; build "
                           "with --codepage " + page});
}

}  // namespace quorvel::pack
