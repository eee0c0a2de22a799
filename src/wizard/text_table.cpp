// Wizard user interface: the text table. One static row per text, in the
// order of a language file's groups, with its built-in English default;
// "{Titel}" and "{Version}" in a default stand for the description's values
// at load time. The loaded texts live in one array beside the rows.
#include "wizard/text_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "state/setup_state.h"
#include "payload/ini_document.h"
#include "wizard/language_chooser.h"

namespace quorvel {

namespace {

struct TextRow {
  const char* group;
  const char* key;
  const char* defaultText;
  bool barIsLineBreak;  // every "|" becomes a line feed at load
};

constexpr TextRow kRows[] = {
    {"Install", "Window", "Install '{Titel}'", false},
    {"Install", "Msg0", "Required disk space:", false},
    {"Install", "Msg1", "Copy Program Files", false},
    {"Install", "Msg2", "Create Desktop Icon", false},
    {"Install", "Msg3", "Create Startmenu Shortcuts", false},
    {"Install", "Msg4", "Program will start right after Quorvel has been closed", false},
    {"Install", "Msg5", "Create Uninstaller Entry", false},
    {"Install", "Msg6", "Create additional Links", false},
    {"Install", "Ready", "Completed", false},
    {"Install", "Help", "Help", false},
    {"Install", "Homepage", "Homepage", false},
    {"Install", "Uninstall", "Uninstall", false},

    {"Page01", "Titel", "Welcome to the installation of|'{Titel}'", true},
    {"Page01", "Msg1", "Quorvel will now install '{Titel}' version {Version} on your computer.", false},
    {"Page01", "Msg2", "Click 'Next' to continue installation.", false},
    {"Page01", "Msg3", "Please close all other applications before continuing.", false},
    // The welcome page's copyright note: a product that gives none shows none.
    {"Page01", "CopyRight", "", false},

    {"Page02", "Titel", "Licence Agreement", false},
    {"Page02", "Msg", "Please read the following information before continuing.", false},
    {"Page02", "AcceptYes", "I accept the agreement", false},
    {"Page02", "AcceptNo", "I do not accept the agreement", false},

    {"Page03", "Titel", "Setup Settings", false},
    {"Page03", "Msg", "Installation Directory, StartMenu Folder and Desktop Icon", false},
    {"Page03", "ProgDir", "Install program in this directory:", false},
    {"Page03", "MenuDir", "StartMenu folder for Program Shortcuts:", false},
    {"Page03", "NoStartMenu", "Create no startmenu entry.", false},
    {"Page03", "DesktopIcon", "Create a desktop icon", false},

    {"Page04", "Titel", "Information", false},
    {"Page04", "Msg", "A short description of the program", false},

    {"Page05", "Titel1", "Installation of|'{Titel}'", true},
    {"Page05", "Titel2", "Installation finished", false},
    {"Page05", "Msg", "Click 'Install' to start installation!", false},
    {"Page05", "Install", "Install Program '{Titel}'", false},
    {"Page05", "RunProg", "Start program after closing Quorvel.", false},
    {"Page05", "Ready", "Installation completed", false},

    {"Requester", "RQ1_Titel", "Select Start Menu Folder", false},
    {"Requester", "RQ1_Msg", "No valid start menu folder.", false},
    {"Requester", "RQ2_Titel", "Please select a directory", false},
    {"Requester", "RQ3_Titel", "Select Directory", false},
    {"Requester", "RQ4_Titel", "Quorvel - Warning", false},
    {"Requester", "RQ4_Msg", "Close Program '{Titel}' first!", false},
    {"Requester", "RQ4_Msg2", "Then press OK!", false},
    {"Requester", "RQ5_Titel", "Associate File Extension", false},
    {"Requester", "RQ5_Msg", "Associate File Extension '$Extension' with the program?", false},

    {"FileVersion", "Window", "Copy File", false},
    {"FileVersion", "FrameOld", "Current File Version", false},
    {"FileVersion", "FrameNew", "New File Version", false},
    {"FileVersion", "Msg", "Replace the current file with this file version?", false},
    {"FileVersion", "Version", "Version:", false},
    {"FileVersion", "Lang", "Language:", false},
    {"FileVersion", "Desc", "Description:", false},
    {"FileVersion", "NotAvailable", "--- not available ---", false},

    {"Buttons", "Next", "Next", false},
    {"Buttons", "Back", "Back", false},
    {"Buttons", "Apply", "Apply", false},
    {"Buttons", "Cancel", "Cancel", false},
    {"Buttons", "Change", "Change", false},
    {"Buttons", "Install", "Install", false},
    {"Buttons", "Finish", "Exit", false},
    {"Buttons", "Yes", "Yes", false},
    {"Buttons", "No", "No", false},

    {"Uninstaller", "Titel", "uninstall Program", false},
    {"Uninstaller", "Msg", "Program files And registry entries will be removed.", false},
    {"Uninstaller", "Version", "Version", false},
    {"Uninstaller", "UninstInfo", "Remove the following Program from your computer:", false},
    {"Uninstaller", "DelAll", "Delete all(!) files in the directory (including user files).", false},
    {"Uninstaller", "Error", "Uninstalling Program Not possible.", false},
    {"Uninstaller", "Status", "Uninstalling completed.", false},
    {"Uninstaller", "OK", "OK", false},
    {"Uninstaller", "Cancel", "Cancel", false},
    {"Uninstaller", "Ready", "Ready", false},
};

constexpr size_t kTextCount = sizeof(kRows) / sizeof(kRows[0]);
static_assert(kTextCount == 71, "the text table holds 71 texts");

std::string theTexts[kTextCount];
bool textsFilled = false;

// One pass, so that a title holding "{Version}" stays as it is.
std::string DefaultText(const TextRow& row) {
  static const std::string kTitel = "{Titel}", kVersion = "{Version}";
  std::string text;
  for (const char* c = row.defaultText; *c;) {
    if (std::strncmp(c, kTitel.c_str(), kTitel.size()) == 0) {
      text += Setup().Titel;
      c += kTitel.size();
    } else if (std::strncmp(c, kVersion.c_str(), kVersion.size()) == 0) {
      text += Setup().Version;
      c += kVersion.size();
    } else {
      text += *c++;
    }
  }
  return text;
}

void StoreText(size_t index, std::string text) {
  if (kRows[index].barIsLineBreak) std::replace(text.begin(), text.end(), '|', '\n');
  theTexts[index] = std::move(text);
}

}  // namespace

void ResetTexts() {
  for (size_t i = 0; i < kTextCount; ++i) StoreText(i, DefaultText(kRows[i]));
  textsFilled = true;
}

void LoadTexts(const std::string& extractDir, const std::string& languageList) {
  const std::string file = ChooseLanguageFile(languageList);
  // An empty choice makes the path the folder itself, which opens as no
  // file: every read then gives its default.
  IniOpen(extractDir + file);
  const char* selectedGroup = nullptr;
  for (size_t i = 0; i < kTextCount; ++i) {
    if (!selectedGroup || std::strcmp(selectedGroup, kRows[i].group) != 0) {
      selectedGroup = kRows[i].group;
      IniSelectGroup(selectedGroup);
    }
    StoreText(i, IniReadString(kRows[i].key, DefaultText(kRows[i])));
  }
  IniClose();
  textsFilled = true;
}

namespace {

// Rows of a group are contiguous: a lookup compares at most the ten group
// names and then the keys of one group, as whole strings (length first).
struct GroupSpan {
  std::string name;
  size_t first, end;
};

struct TextIndex {
  std::vector<GroupSpan> groups;
  std::string keys[kTextCount];
  TextIndex() {
    for (size_t i = 0; i < kTextCount; ++i) {
      keys[i] = kRows[i].key;
      if (groups.empty() || groups.back().name != kRows[i].group) groups.push_back({kRows[i].group, i, i});
      groups.back().end = i + 1;
    }
  }
};

}  // namespace

const std::string& GetText(const std::string& group, const std::string& key) {
  static const std::string kNoText;
  static const TextIndex index;
  // A caller that runs before the table is loaded still sees the defaults.
  if (!textsFilled) ResetTexts();
  for (const GroupSpan& span : index.groups) {
    if (span.name != group) continue;
    for (size_t i = span.first; i < span.end; ++i) {
      if (index.keys[i] == key) return theTexts[i];
    }
    break;
  }
  return kNoText;
}

}  // namespace quorvel
