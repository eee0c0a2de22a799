// Builder: setup.ini against the installer's table of groups and keys
// (state/description_keys.h). The installer reads only the first group of a
// name and the first key of a name in it, so later ones are findings too.
#include "description_check.h"

#include <cstdint>
#include <map>

#include "check_values.h"
#include "nearest_name.h"
#include "text/ascii_case.h"
#include "text/decimal_text.h"
#include "product_folder.h"
#include "size_text.h"
#include "state/description_keys.h"
#include "task_line_check.h"

namespace quorvel::pack {
namespace {

// Walks the parsed lines of setup.ini once and turns whatever the installer would skip or read
// differently into findings. Each group line sets the current group, and each key line is then
// looked up in the installer's table, checked for repetition and passed to the value check its
// table row asks for. Along the way the first line of every known group and key is remembered,
// together with the task lines and the task count. Findings that need the whole file, such as a
// missing title or task lines that do not match the count, are made only after the last line.
constexpr char kFile[] = "setup.ini";

std::string TrimBlanksOf(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Returns the table's own spelling, not the caller's. KnownKey and KeysOf can therefore compare
// groups exactly, and "[INFO]" and "[Info]" share one entry in the checker's maps.
const char* KnownGroup(const std::string& name) {
  for (const char* group : kDescriptionGroups) {
    if (SameIgnoringAsciiCase(group, name)) return group;
  }
  return nullptr;
}

// The number of a "Task<n>" key; 0 when the key is not of that form. A
// leading zero makes `leadingZero` true: the installer never reads such a key.
uint32_t TaskNumberOf(const std::string& key, bool* leadingZero) {
  // Five characters are the least that leave a digit after "Task"; this also makes reading key[4]
  // below valid.
  if (key.size() < 5 || !SameIgnoringAsciiCase(key.substr(0, 4), "Task")) return 0;
  uint32_t number = 0;
  for (size_t i = 4; i < key.size(); ++i) {
    // The bound is tested before the multiplication, so number never exceeds 1000009 and cannot
    // overflow 32 bits; a longer key counts as no task key.
    if (key[i] < '0' || key[i] > '9' || number > 100000) return 0;
    number = number * 10 + uint32_t(key[i] - '0');
  }
  *leadingZero = key[4] == '0';
  // "Task007" gives 7 with leadingZero set. "Task0" gives 0, which callers take for "not a task
  // key".
  return number;
}

const DescriptionKey* KnownKey(const char* group, const std::string& key) {
  bool leadingZero = false;
  // leadingZero is ignored here on purpose: "Task07" must still find the task row, so that Value
  // can say why it is never read instead of calling it unknown.
  const bool taskLine = SameIgnoringAsciiCase(group, "UserTask") && TaskNumberOf(key, &leadingZero);
  for (const DescriptionKey& known : kDescriptionKeys) {
    if (std::string(known.group) != group) continue;
    // One table row of kind TaskLine stands for all numbered tasks, so it is matched by kind;
    // every other key is matched by name.
    if (taskLine ? known.value == DescriptionValue::TaskLine : SameIgnoringAsciiCase(known.key, key))
      return &known;
  }
  return nullptr;
}

std::vector<std::string> KeysOf(const char* group) {
  std::vector<std::string> keys;
  for (const DescriptionKey& known : kDescriptionKeys) {
    if (std::string(known.group) == group) keys.push_back(known.key);
  }
  return keys;
}

std::string UnknownKeyMessage(const char* group, const std::string& key) {
  const std::string near = NearestName(key, KeysOf(group));
  if (!near.empty()) return "unknown key " + Quoted(key) + "; did you mean " + Quoted(near) + "?";
  for (const DescriptionKey& known : kDescriptionKeys) {
    // KnownKey has failed for this group, so a match here lies in another group. TaskLine rows are
    // left out because their key stands for a numbered family and not for one literal name.
    if (SameIgnoringAsciiCase(known.key, key) && known.value != DescriptionValue::TaskLine) {
      return "unknown key in [" + std::string(group) + "]; " + Quoted(known.key) +
             " belongs in [" + known.group + "]";
    }
  }
  return "unknown key " + Quoted(key) + "; the installer does not read it";
}

std::string UnknownGroupMessage(const std::string& group) {
  std::vector<std::string> groups(std::begin(kDescriptionGroups), std::end(kDescriptionGroups));
  const std::string trimmed = TrimBlanksOf(group);
  // Tested before the nearest name, because a suggestion that differs only in blanks would hardly
  // show the reader what is wrong.
  if (trimmed != group && KnownGroup(trimmed)) {
    return "unknown group " + Quoted(group) + ": blanks inside the brackets are part of the name";
  }
  const std::string near = NearestName(group, groups);
  if (!near.empty()) return "unknown group " + Quoted(group) + "; did you mean " + Quoted(near) + "?";
  return "unknown group " + Quoted(group) + "; the installer does not read it";
}

class DescriptionChecker {
 public:
  DescriptionChecker(const ProductFiles& files, std::vector<Finding>* findings)
      : files_(files), findings_(findings) {}

  void Walk(const std::vector<IniLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const IniLine& line = lines[i];
      if (line.kind == IniLine::Kind::Group) {
        // The flag tells whether something other than a group follows. An unknown group with keys
        // is reported at each key, so its own line is reported only when nothing stands below it.
        EnterGroup(line, i + 1 < lines.size() && lines[i + 1].kind != IniLine::Kind::Group);
      } else if (line.kind == IniLine::Kind::Key) {
        Key(line);
      }
    }
    // Must come last: UserTask/Number may stand below the task lines it counts.
    Finish();
  }

 private:
  void Add(unsigned line, const std::string& subject, const std::string& message) {
    findings_->push_back({kFile, line, subject, message});
  }

  void EnterGroup(const IniLine& line, bool hasEntries) {
    sawGroup_ = true;
    groupName_ = line.name;
    group_ = KnownGroup(line.name);
    duplicateGroup_ = false;
    if (!group_) {
      if (!hasEntries) Add(line.line, line.name, UnknownGroupMessage(line.name));
      return;
    }
    auto first = groupLines_.find(group_);
    if (first != groupLines_.end()) {
      duplicateGroup_ = true;
      Add(line.line, line.name,
          "a second [" + line.name + "] (the first is on line " + std::to_string(first->second) +
              "); the installer reads only the first");
      return;
    }
    // Reached only for the first group of a name, so a third one is also reported against the
    // first line and not the second.
    groupLines_[group_] = line.line;
  }

  void Key(const IniLine& line) {
    const std::string subject = groupName_.empty() ? line.name : groupName_ + "/" + line.name;
    if (line.name.empty()) {
      Add(line.line, groupName_.empty() ? "(top)" : groupName_, "a line without a key name");
      return;
    }
    if (groupName_.empty() && !sawGroup_) {
      Add(line.line, subject, "stands before the first group; the installer does not read it");
      return;
    }
    if (!group_) {
      Add(line.line, subject, UnknownGroupMessage(groupName_));
      return;
    }
    if (duplicateGroup_) return;  // the group line says it all
    const DescriptionKey* known = KnownKey(group_, line.name);
    if (!known) {
      Add(line.line, subject, UnknownKeyMessage(group_, line.name));
      return;
    }
    const std::string id = std::string(group_) + "/" + AsciiLowered(line.name);
    auto first = keyLines_.find(id);
    if (first != keyLines_.end()) {
      Add(line.line, subject,
          "given again (first on line " + std::to_string(first->second) +
              "); the installer reads only the first");
      return;
    }
    keyLines_[id] = line.line;
    if (id == "Info/prgsize") prgSize_ = line.value;
    Value(*known, line, subject);
  }

  void Value(const DescriptionKey& key, const IniLine& line, const std::string& subject) {
    std::vector<std::string> problems;
    switch (key.value) {
      case DescriptionValue::Text:
        break;
      case DescriptionValue::Number:
        problems.push_back(NumberProblem(line.value));
        break;
      case DescriptionValue::Switch:
        problems.push_back(NumberProblem(line.value));
        // A switch keeps only its low byte: 256 is 0x100, whose low 8 bits are 0, so it counts as
        // no although it is not zero, while 257 counts as yes.
        if (problems.back().empty() && ParseDecimal(line.value) != 0 &&
            (uint32_t(ParseDecimal(line.value)) & 0xFF) == 0) {
          problems.back() = Quoted(line.value) + " counts as no: only the low 8 bits count";
        }
        break;
      case DescriptionValue::InstalledFile: {
        std::string path = line.value;
        // One surrounding pair of quotes is dropped before the lookup, as the listing holds bare
        // paths.
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
          path = path.substr(1, path.size() - 2);
        problems.push_back(InstalledFileProblem(path, files_));
        break;
      }
      case DescriptionValue::PackedFile:
        problems.push_back(PackedFileProblem(line.value, files_));
        break;
      case DescriptionValue::ScriptFile:
        problems.push_back(PackedFileProblem(line.value, files_));
        if (!line.value.empty() && !HasExtension(line.value, "vbs") &&
            !HasExtension(line.value, "js")) {
          problems.push_back(Quoted(line.value) +
                             " is neither .vbs nor .js; the installer does not run it");
        }
        break;
      case DescriptionValue::InstallFolder:
        problems = MacroProblems(line.value, FolderMacroNames());
        break;
      case DescriptionValue::LanguageList:
        problems = LanguageListProblems(line.value);
        break;
      case DescriptionValue::ExtensionList:
        problems = ExtensionListProblems(line.value);
        break;
      case DescriptionValue::TaskCount:
        problems.push_back(NumberProblem(line.value));
        // The count is cut to 16 bits with a sign: 40000 becomes -25536 and runs nothing, while
        // 65537 becomes 1. Finish compares against this value, not the written one.
        taskCount_ = int16_t(uint32_t(ParseDecimal(line.value)) & 0xFFFF);
        taskCountLine_ = line.line;
        if (problems.back().empty() && taskCount_ < 0) {
          problems.back() = Quoted(line.value) + " counts as negative: no task runs";
        }
        break;
      case DescriptionValue::TaskLine: {
        bool leadingZero = false;
        const uint32_t number = TaskNumberOf(line.name, &leadingZero);
        // Leaves before the number is recorded, so "Task07" does not stand in for Task7, which
        // Finish still reports as missing if the count includes it.
        if (leadingZero) {
          problems.push_back("never read: the installer reads Task" + std::to_string(number));
          break;
        }
        taskLines_[number] = line.line;
        problems = TaskLineProblems(line.value, files_);
        break;
      }
    }
    // Several checks push an empty text when all is well; those are dropped here.
    for (const std::string& problem : problems) {
      if (!problem.empty()) Add(line.line, subject, problem);
    }
  }

  std::vector<std::string> LanguageListProblems(const std::string& list) {
    std::vector<std::string> problems;
    if (list.empty()) return problems;
    if (list.back() != '|') {
      const size_t bar = list.rfind('|');
      problems.push_back("the last entry " +
                         Quoted(bar == std::string::npos ? list : list.substr(bar + 1)) +
                         " has no closing \"|\"; the installer ignores it");
    }
    size_t start = 0;
    // Visits only entries closed by a bar: in "a.lng#9|b.lng#7" the loop sees "a.lng#9", and the
    // rest has been reported above.
    for (size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|', start)) {
      const std::string entry = list.substr(start, bar - start);
      start = bar + 1;
      const size_t hash = entry.find('#');
      if (hash == std::string::npos) {
        problems.push_back("the entry " + Quoted(entry) +
                           " has no \"#\" and language number (as in english.lng#9)");
        continue;
      }
      const std::string number = NumberProblem(entry.substr(hash + 1));
      if (!number.empty()) problems.push_back("the language number of " + Quoted(entry) + ": " + number);
    }
    for (const std::string& name : LanguageFileNames(list)) {
      if (files_.HasPacked(name) || files_.HasShippedLanguage(name)) continue;
      problems.push_back(Quoted(name) + " is neither beside setup.ini nor among the shipped languages");
    }
    return problems;
  }

  static std::vector<std::string> ExtensionListProblems(const std::string& list) {
    std::vector<std::string> problems;
    // A list without any bar is accepted: "txt" passes, while "txt|doc" reports "doc".
    if (!list.empty() && list.back() != '|' && list.find('|') != std::string::npos) {
      problems.push_back("the last extension " + Quoted(list.substr(list.rfind('|') + 1)) +
                         " has no closing \"|\"; the installer ignores it");
    }
    size_t start = 0;
    while (start < list.size()) {
      size_t bar = list.find('|', start);
      // Unlike the language list, an unclosed last extension is still examined for dots and
      // blanks.
      if (bar == std::string::npos) bar = list.size();
      const std::string extension = list.substr(start, bar - start);
      start = bar + 1;
      if (!extension.empty() && extension[0] == '.') {
        problems.push_back(Quoted(extension) + " starts with a dot; write the extension without it");
      } else if (extension.find_first_of(" \t") != std::string::npos) {
        problems.push_back(Quoted(extension) + " holds a blank; extensions are compared exactly");
      }
    }
    return problems;
  }

  // The final page shows PrgSize as the disk space needed: it should say
  // about what files/ holds.
  void CheckPrgSize() {
    if (files_.installed.empty()) return;
    const std::string real = SizeText(files_.installedBytes);
    const std::string proposal = "; write PrgSize = " + real;
    const auto line = keyLines_.find("Info/prgsize");
    if (line == keyLines_.end()) {
      Add(0, "Info/PrgSize", "not set; the final page shows no disk space needed" + proposal);
      return;
    }
    uint64_t written = 0;
    if (!ReadSizeText(prgSize_, &written)) {
      Add(line->second, "Info/PrgSize",
          Quoted(prgSize_) + " does not read as a size (a number and B, KB, MB or GB)" + proposal);
    } else if (SizeFarFrom(written, files_.installedBytes)) {
      Add(line->second, "Info/PrgSize",
          Quoted(prgSize_) + " is far from the " + real + " that files/ holds" + proposal);
    }
  }

  void Finish() {
    if (keyLines_.count("Info/titel") == 0) {
      Add(0, "Info/Titel", "not set; the installer shows \"--- unkown ---\" as the product's name");
    }
    CheckPrgSize();
    for (const auto& [number, line] : taskLines_) {
      if (int32_t(number) > taskCount_) {
        Add(line, "UserTask/Task" + std::to_string(number),
            "beyond UserTask/Number (" + std::to_string(taskCount_) + "); it never runs");
      }
    }
    for (int32_t number = 1; number <= taskCount_ && number <= 1000; ++number) {
      if (taskLines_.count(uint32_t(number)) == 0) {
        Add(taskCountLine_, "UserTask/Task" + std::to_string(number),
            "missing, though UserTask/Number counts it; the installer skips it");
      }
    }
  }

  const ProductFiles& files_;
  std::vector<Finding>* findings_;
  std::string groupName_;
  const char* group_ = nullptr;
  bool duplicateGroup_ = false;
  bool sawGroup_ = false;
  std::map<std::string, unsigned> groupLines_, keyLines_;
  std::map<uint32_t, unsigned> taskLines_;
  std::string prgSize_;
  int32_t taskCount_ = 0;
  unsigned taskCountLine_ = 0;
};

}  // namespace

// Findings are appended, so the caller may collect several checks in one vector.
void CheckDescription(const std::vector<IniLine>& lines, const ProductFiles& files,
                      std::vector<Finding>* findings) {
  DescriptionChecker(files, findings).Walk(lines);
}

}  // namespace quorvel::pack
