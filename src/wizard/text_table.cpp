// Wizard user interface: the text table. The rows (text_rows.h) give each
// text's group, key and built-in default; the loaded texts live in one
// array beside them.
#include "wizard/text_table.h"

#include <algorithm>
#include <cstring>

#include "state/setup_state.h"
#include "payload/ini_document.h"
#include "text/joined_text.h"
#include "wizard/language_chooser.h"
#include "wizard/text_rows.h"

namespace quorvel {

namespace {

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
  if (kTextRows[index].barIsLineBreak) std::replace(text.begin(), text.end(), '|', '\n');
  theTexts[index] = std::move(text);
}

}  // namespace

void ResetTexts() {
  for (size_t i = 0; i < kTextCount; ++i) StoreText(i, DefaultText(kTextRows[i]));
  textsFilled = true;
}

void LoadTexts(const std::string& extractDir, const std::string& languageList) {
  const std::string file = ChooseLanguageFile(languageList);
  // An empty choice makes the path the folder itself, which opens as no
  // file: every read then gives its default.
  IniOpen(extractDir + file);
  const char* selectedGroup = nullptr;
  for (size_t i = 0; i < kTextCount; ++i) {
    if (!selectedGroup || std::strcmp(selectedGroup, kTextRows[i].group()) != 0) {
      selectedGroup = kTextRows[i].group();
      IniSelectGroup(selectedGroup);
    }
    StoreText(i, IniReadString(kTextRows[i].key, DefaultText(kTextRows[i]).c_str()));
  }
  IniClose();
  textsFilled = true;
}

// The table's 71 rows are compared in place: one lookup costs less than the
// copies of the keys an index would keep.
const std::string& GetText(const char* group, const char* key) {
  static const std::string kNoText;
  // A caller that runs before the table is loaded still sees the defaults.
  if (!textsFilled) ResetTexts();
  for (size_t i = 0; i < kTextCount; ++i) {
    if (std::strcmp(key, kTextRows[i].key) == 0 && std::strcmp(group, kTextRows[i].group()) == 0) {
      return theTexts[i];
    }
  }
  return kNoText;
}

}  // namespace quorvel
