// Builder: user-task lines. Fields are separated by "|"; a field beyond the
// last "|" is empty. The type and the icon indices are decimal numbers kept
// in 8 bits; targets and icon files with exactly two "%" are expanded as
// folder macros, any other is a file below the installation folder.
#include "task_line_check.h"

#include <algorithm>
#include <cstdint>

#include "check_values.h"
#include "text/decimal_text.h"
#include "text/text_split.h"
#include "state/description_keys.h"

namespace quorvel::pack {
namespace {

// Checks one user-task line and returns its problems as sentences for the user. TaskLineProblems
// splits the line, finds the task type from the first field, and uses that type's table entry to
// judge the other fields by kind. A bad or unknown type, or a missing needed field, ends the check
// early, because the later steps depend on them; other problems are collected side by side. Type 9
// gets a last check that combines two fields into one file.
const UserTaskType* TaskTypeOf(int number) {
  for (const UserTaskType& type : kUserTaskTypes) {
    if (type.number == number) return &type;
  }
  return nullptr;
}

// `field` counts from 0 and includes the type, so it indexes the line's fields and the names in
// the layout alike. A layout with fewer names falls back to a number counted from 1.
std::string FieldName(const UserTaskType& type, size_t field) {
  std::vector<std::string> names = SplitAt(type.layout, '|');
  return field < names.size() ? names[field] : "field " + std::to_string(field + 1);
}

size_t PercentCount(const std::string& text) {
  return size_t(std::count(text.begin(), text.end(), '%'));
}

// The target rule: exactly two "%" are expanded as folder macros; anything
// else is a file below the installation folder.
void CheckTargetLike(const std::string& label, const std::string& value, const ProductFiles& files,
                     std::vector<std::string>* problems) {
  // An empty value is no problem here; whether a field may be empty is decided by the type's
  // needed list.
  if (value.empty()) return;
  const size_t percents = PercentCount(value);
  if (percents == 2) {
    for (const std::string& problem : MacroProblems(value, FolderMacroNames()))
      problems->push_back(label + ": " + problem);
    return;
  }
  if (percents > 2) {
    problems->push_back(label + " " + Quoted(value) + " holds " + std::to_string(percents) +
                        " \"%\"; only a value with exactly two is expanded, so this is taken "
                        "as a file below the installation folder");
    return;
  }
  // Reached with no "%" or a single one, so a name like "100%.txt" is looked up as an ordinary
  // file.
  const std::string problem = InstalledFileProblem(value, files);
  if (!problem.empty()) problems->push_back(label + " " + problem);
}

// The four predefined roots as the installer takes them: the number modulo 2^32.
bool IsRootKeyNumber(const std::string& text) {
  if (!NumberProblem(text).empty()) return false;
  std::string digits = text.substr(text.find_first_not_of(" \t"));
  const bool negative = digits[0] == '-';
  if (digits[0] == '-' || digits[0] == '+') digits.erase(0, 1);
  // Keeps std::stoll from throwing: eleven digits are at most 99999999999, well inside 64 bits.
  if (digits.size() > 11) return false;
  int64_t value = std::stoll(digits);
  if (negative) value = -value;
  // The wrap makes several spellings equal: -2147483648 and 6442450944 both become 0x80000000,
  // just like 2147483648.
  const uint32_t root = uint32_t(uint64_t(value) & 0xFFFFFFFFu);
  return root >= 0x80000000u && root <= 0x80000003u;
}

}  // namespace

std::vector<std::string> TaskLineProblems(const std::string& line, const ProductFiles& files) {
  std::vector<std::string> problems;
  const std::vector<std::string> fields = SplitAt(line, '|');
  // Relies on SplitAt giving at least one field, for an empty line too.
  const std::string typeProblem = NumberProblem(fields[0]);
  if (!typeProblem.empty()) {
    problems.push_back("the task type " + typeProblem);
    return problems;
  }
  // Keeps the low 8 bits as a signed number: "264" is 0x108, leaves 8 and is checked as type 8,
  // while "255" becomes -1 and is unknown.
  const int number = int8_t(uint8_t(uint32_t(ParseDecimal(fields[0])) & 0xFF));
  const UserTaskType* type = TaskTypeOf(number);
  if (!type) {
    problems.push_back("unknown task type " + std::to_string(number) +
                       "; the types are 0 to 6, 8, 9 and 10");
    return problems;
  }
  const std::string typeName =
      "type " + std::to_string(type->number) + " (" + type->what + ")";
  for (size_t needed : type->needed) {
    // Needed positions count from 1 with the type as field 1, hence the "- 1"; a 0 is an entry
    // that asks for nothing.
    if (needed == 0 || (needed <= fields.size() && !fields[needed - 1].empty())) continue;
    problems.push_back(typeName + " needs the " + FieldName(*type, needed - 1) + " (field " +
                       std::to_string(needed) + " of " + type->layout +
                       "); the installer refuses the line");
    return problems;
  }
  // fieldCount leaves out the type, so a full line has one field more. Extra fields are reported,
  // but the known ones are still checked.
  if (fields.size() > type->fieldCount + 1) {
    problems.push_back(typeName + " has " + std::to_string(type->fieldCount + 1) +
                       " fields (" + type->layout + "), this line " +
                       std::to_string(fields.size()) + "; the rest is ignored");
  }
  int iconIndex = 0;
  // Index i is the position in the line, while type->fields starts after the type and is read at i
  // - 1. Fields that a short line lacks are not visited.
  for (size_t i = 1; i < fields.size() && i <= type->fieldCount; ++i) {
    const std::string& value = fields[i];
    const std::string label = "the " + FieldName(*type, i);
    switch (type->fields[i - 1]) {
      case TaskField::IconIndex:
      case TaskField::Number:
        if (!value.empty() && !NumberProblem(value).empty()) {
          problems.push_back(label + " " + NumberProblem(value));
        }
        // Remembered for a later IconFile field, so the index has to come before its icon file in
        // the type's table. The 8-bit cut makes "255" the same as "-1".
        iconIndex = int8_t(uint8_t(uint32_t(ParseDecimal(value)) & 0xFF));
        break;
      case TaskField::Target:
        CheckTargetLike(label, value, files, &problems);
        break;
      case TaskField::IconFile:
        // With the index -1 the icon file is not looked at.
        if (iconIndex != -1) CheckTargetLike(label, value, files, &problems);
        break;
      case TaskField::PackedSource: {
        const std::string problem = PackedFileProblem(value, files);
        if (!problem.empty()) problems.push_back(label + " " + problem);
        break;
      }
      case TaskField::InstalledFile: {
        // An INI file may be made by the task itself.
        if (type->number == 8) break;
        const std::string problem = InstalledFileProblem(value, files);
        if (!problem.empty()) problems.push_back(label + " " + problem);
        break;
      }
      case TaskField::Folder: {
        std::vector<std::string> replaced = FolderMacroNames();
        // Folder fields accept %ProgDir% in addition to the macros allowed in targets, and type 5
        // accepts %InstallDir% as well.
        replaced.push_back("%ProgDir%");
        if (type->number == 5) replaced.push_back("%InstallDir%");
        for (const std::string& problem : MacroProblems(value, replaced))
          problems.push_back(label + ": " + problem);
        break;
      }
      case TaskField::RootKey:
        if (!IsRootKeyNumber(value)) {
          problems.push_back(label + " " + Quoted(value) +
                             " is none of 2147483648 (HKEY_CLASSES_ROOT), 2147483649 "
                             "(HKEY_CURRENT_USER), 2147483650 (HKEY_LOCAL_MACHINE), 2147483651 "
                             "(HKEY_USERS)");
        }
        break;
      case TaskField::Extension:
        if (!value.empty() && value[0] == '.')
          problems.push_back(label + " " + Quoted(value) + " starts with a dot; write it without");
        break;
      case TaskField::AskFirst:
        if (!value.empty() && value != "0" && value != "1")
          problems.push_back(label + " " + Quoted(value) + " is neither 1 (ask) nor 0 (do not ask)");
        break;
      // Free text, with nothing to compare it to. The switch has no default, so a compiler can
      // warn when a new TaskField lacks a case.
      case TaskField::Name:
      case TaskField::Address:
      case TaskField::Arguments:
      case TaskField::KeyPath:
      case TaskField::Text:
        break;
    }
  }
  // A program run from outside the program folder comes from beside setup.ini.
  if (type->number == 9 && fields[1].find("%ProgDir%") == std::string::npos) {
    // fields[1] and fields[2] are read without a size test, so the needed list of type 9 must
    // cover both.
    const std::string& name = fields[2];
    // Only the last path component is looked up: "bin\tool.exe" becomes "tool.exe". Without a
    // separator, npos + 1 wraps to 0 and the whole name is used.
    const std::string problem = PackedFileProblem(name.substr(name.find_last_of("\\/") + 1), files);
    if (!problem.empty()) problems.push_back("the file name " + problem);
  } else if (type->number == 9) {
    const std::string folder = fields[1];
    // 9 is the length of "%ProgDir%". With the folder "%ProgDir%\bin\" and the file "tool.exe",
    // what is looked up is "bin\tool.exe".
    std::string below = folder.substr(folder.find("%ProgDir%") + 9);
    while (!below.empty() && below[0] == '\\') below.erase(0, 1);
    const std::string problem = InstalledFileProblem(below + fields[2], files);
    // If another "%" remains in the folder, the final path is not known here, so a failed lookup
    // says nothing and is dropped.
    if (!problem.empty() && PercentCount(below) == 0) problems.push_back("the file " + problem);
  }
  return problems;
}

}  // namespace quorvel::pack
