// Builder tests: docs/setup-ini.md against the installer's tables and the
// builder. Its key tables list exactly the description keys with their types,
// its text table exactly the language file's texts and defaults, its task and
// macro tables the task layouts and folder macros; every example builds, and
// the check finds nothing in it.
#include <map>
#include <regex>
#include <sstream>

#include "builder_fixture.h"
#include "integration/folders.h"
#include "state/description_keys.h"
#include "unit/source_files.h"
#include "wizard/text_rows.h"

namespace quorvel::pack::testing {
namespace {

// The cells of a table row, with "\|" read as "|" and the backticks of a
// cell that is one code span taken off.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  // Starting at 1 skips the bar that opens the row. A cell is stored when its closing bar is met,
  // so text after the last bar is dropped.
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (row[i] == '|') {
      // Takes one padding character off each side, so " text " becomes "text".
      cells.push_back(cell.substr(1, cell.size() >= 2 ? cell.size() - 2 : 0));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  for (std::string& c : cells) {
    // The backtick after the first must also be the last. `a|b` therefore loses its pair, while a
    // cell with two code spans keeps all its backticks.
    if (c.size() >= 2 && c.front() == '`' && c.back() == '`' &&
        c.find('`', 1) == c.size() - 1)
      c = c.substr(1, c.size() - 2);
  }
  return cells;
}

// Everything is kept in the order of the page. The tests of the text, task and macro tables
// compare row by row with the installer's tables and rely on that.
struct Reference {
  std::vector<std::vector<std::string>> keyRows;   // key, type, default, what, example
  std::vector<std::vector<std::string>> textRows;  // text, default
  std::vector<std::vector<std::string>> taskRows;  // type, task, fields
  std::vector<std::string> macros;
  std::vector<std::pair<std::string, std::string>> blocks;  // language, text
};

Reference ReadReference() {
  Reference reference;
  std::istringstream in(test::SourceBytes("docs/setup-ini.md"));
  std::string line, blockLanguage, block;
  bool inBlock = false;
  // The slash keeps heading rows without a key out, and the angle brackets let numbered keys
  // written with <n> through.
  const std::regex keyCell("[A-Za-z0-9]+/[A-Za-z0-9_<>]+");
  for (; std::getline(in, line);) {
    // A fence line both opens and closes a block. The block is stored at its closing fence, under
    // the language read from the opening one, so a block left open at the end of the page is not
    // stored.
    if (line.rfind("```", 0) == 0) {
      if (inBlock) reference.blocks.push_back({blockLanguage, block});
      inBlock = !inBlock;
      blockLanguage = line.substr(3);
      block.clear();
      continue;
    }
    if (inBlock) {
      // getline took the line feed off, and the CRLF put back gives the examples the line ends of
      // a setup.ini.
      block += line + "\r\n";
      continue;
    }
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells = Cells(line);
    if (cells.empty()) continue;
    // Rows are sorted by their number of cells and the look of the first one, not by the heading
    // above them. Five cells with a key are a description key, two with a key a text, three
    // starting with a digit a task, and two starting with % a macro. Other rows are passed over.
    if (cells.size() == 5 && std::regex_match(cells[0], keyCell)) reference.keyRows.push_back(cells);
    if (cells.size() == 2 && std::regex_match(cells[0], keyCell)) reference.textRows.push_back(cells);
    if (cells.size() == 3 && !cells[0].empty() && std::isdigit(cells[0][0]))
      reference.taskRows.push_back(cells);
    if (cells.size() == 2 && cells[0].size() > 2 && cells[0][0] == '%')
      reference.macros.push_back(cells[0]);
  }
  return reference;
}

// The words have to match the type column of the page letter for letter. A value without a case
// gives "", which would make the comparison of the key tables fail.
const char* TypeName(DescriptionValue value) {
  switch (value) {
    case DescriptionValue::Text: return "text";
    case DescriptionValue::Number: return "number";
    case DescriptionValue::Switch: return "switch";
    case DescriptionValue::InstalledFile: return "file below files/";
    case DescriptionValue::PackedFile: return "file beside setup.ini";
    case DescriptionValue::ScriptFile: return "script beside setup.ini";
    case DescriptionValue::InstallFolder: return "folder";
    case DescriptionValue::LanguageList: return "language list";
    case DescriptionValue::ExtensionList: return "extension list";
    case DescriptionValue::TaskCount: return "count";
    case DescriptionValue::TaskLine: return "task line";
  }
  return "";
}

// A numbered key is documented with <n> at its end but stands in the installer's table without it,
// so "Group/Key<n>" is compared as "Group/Key".
std::string KeyOfRow(const std::string& cell) {
  std::string key = cell;
  if (key.size() > 3 && key.compare(key.size() - 3, 3, "<n>") == 0) key.resize(key.size() - 3);
  return key;
}

class ReferenceTest : public BuilderTest {
 protected:
  // The product the examples assume.
  void MakeProduct(const std::string& setupIni, const std::map<std::string, std::string>& more = {}) {
    // Starting from an empty folder keeps the files of one example from helping the next.
    std::filesystem::remove_all(product);
    WriteFileAt(product + "/setup.ini", setupIni);
    // These files only have to exist for the examples to refer to them, so one byte is enough.
    for (const char* name : {"files/editor.exe", "files/editor.ico", "files/manual.html",
                             "files/tools/convert.exe", "side.bmp", "finish.vbs", "runtime.dll"})
      WriteFileAt(product + "/" + name, "x");
    // Written last, so a caller can also replace one of the files above.
    for (const auto& [name, bytes] : more) WriteFileAt(product + "/" + name, bytes);
    environment.builtInLanguagesDir = QUORVEL_SOURCE_DIR "/languages";
  }
  // Check and build, both strict: neither may find anything.
  void ExpectClean(const std::string& what) {
    ToolRun check = Run({"check", product, "--strict"});
    EXPECT_EQ(check.code, 0) << what << "\n" << check.out << check.err;
    EXPECT_EQ(check.out, "") << what;
    ToolRun build = Run({"build", product, "-o", installer, "--stub", stub, "--strict"});
    EXPECT_EQ(build.code, 0) << what << "\n" << build.err;
    EXPECT_EQ(build.err, "") << what;
    EXPECT_TRUE(Exists(installer)) << what;
    // Without this, the installer of one call would satisfy the existence test of the next, even
    // if that build wrote nothing.
    std::filesystem::remove(installer);
  }
};

TEST_F(ReferenceTest, KeyTablesListEveryDescriptionKeyWithItsType) {
  const Reference reference = ReadReference();
  std::vector<std::string> documented, known;
  for (const auto& row : reference.keyRows) documented.push_back(KeyOfRow(row[0]) + " " + row[1]);
  for (const DescriptionKey& key : kDescriptionKeys)
    known.push_back(std::string(key.group) + "/" + key.key + " " + TypeName(key.value));
  // Sorting leaves the page free to order its keys as it likes. Missing, extra and doubled rows
  // still show, because the whole lists are compared.
  std::sort(documented.begin(), documented.end());
  std::sort(known.begin(), known.end());
  EXPECT_EQ(documented, known);
}

TEST_F(ReferenceTest, TextTableListsEveryTextWithItsDefault) {
  const Reference reference = ReadReference();
  ASSERT_EQ(reference.textRows.size(), kTextCount);
  for (size_t i = 0; i < kTextCount; ++i) {
    const TextRow& row = kTextRows[i];
    EXPECT_EQ(reference.textRows[i][0], std::string(row.group()) + "/" + row.key);
    EXPECT_EQ(reference.textRows[i][1], row.defaultText[0] ? row.defaultText : "empty") << row.key;
  }
}

TEST_F(ReferenceTest, TaskAndMacroTablesMatchTheInstaller) {
  const Reference reference = ReadReference();
  // Equal counts are needed before the loop may index both tables with the same number. The order
  // must match as well.
  ASSERT_EQ(reference.taskRows.size(), std::size(kUserTaskTypes));
  for (size_t i = 0; i < reference.taskRows.size(); ++i) {
    EXPECT_EQ(reference.taskRows[i][0], std::to_string(kUserTaskTypes[i].number));
    EXPECT_EQ(reference.taskRows[i][2], kUserTaskTypes[i].layout);
  }
  std::vector<std::string> macros;
  for (const FolderMacro& macro : kFolderMacros) macros.push_back(macro.macro);
  EXPECT_EQ(reference.macros, macros);
}

TEST_F(ReferenceTest, ExamplesOfTheKeyTablesMakeOneCleanProduct) {
  // Group by group, in the order of the tables.
  std::map<std::string, std::string> groups;
  // The map sorts its groups by name, so their order of first appearance is kept separately.
  std::vector<std::string> order;
  // The loop's reference to the member keeps the whole temporary Reference alive until the loop
  // ends.
  for (const auto& row : ReadReference().keyRows) {
    const std::string group = row[0].substr(0, row[0].find('/'));
    // Has to come before the next line, which creates the group. Keys of one group from several
    // tables end up under a single section heading.
    if (!groups.count(group)) order.push_back(group);
    groups[group] += row[4] + "\r\n";
  }
  std::string setupIni;
  for (const std::string& group : order) setupIni += "[" + group + "]\r\n" + groups[group];
  MakeProduct(setupIni);
  ExpectClean(setupIni);
}

TEST_F(ReferenceTest, EveryExampleBuildsAndChecksClean) {
  size_t descriptions = 0, languageFiles = 0;
  for (const auto& [language, text] : ReadReference().blocks) {
    if (language == "ini") {
      // A fragment gets the title it needs, as the page's own examples
      // assume, and the disk space, which only the key tables show.
      std::string setupIni = text;
      if (text.find("[Info]") == std::string::npos) setupIni = "[Info]\r\nTitel = Example\r\n" + text;
      if (setupIni.find("PrgSize") == std::string::npos)
        setupIni.replace(setupIni.find("[Info]\r\n"), 8, "[Info]\r\nPrgSize = 1 MB\r\n");
      MakeProduct(setupIni);
      ExpectClean(text);
      ++descriptions;
    } else if (language == "lng") {
      // The beginning of a language file: nothing in it is unknown, the rest is named missing.
      MakeProduct("[Info]\r\nTitel = Example\r\nPrgSize = 1 MB\r\n[Settings]\r\nLanguage = mine.lng#7|\r\n",
                  {{"mine.lng", text}});
      ToolRun check = Run({"check", product});
      EXPECT_EQ(check.code, 0);
      std::istringstream lines(check.out);
      for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find(": missing; the installer shows the English default"), std::string::npos)
            << line;
      ++languageFiles;
    }
  }
  EXPECT_GE(descriptions, 4u);
  EXPECT_EQ(languageFiles, 1u);
}

}  // namespace
}  // namespace quorvel::pack::testing
