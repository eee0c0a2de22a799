// Wizard user interface: parsing the language list and choosing the language
// file. The chooser window itself lives in the platform layer; this file
// gives it its fixed layout and items.
#include "wizard/language_chooser.h"

#include "text/decimal_text.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace quorvel {

namespace {

LanguageEntry ParseEntry(const std::string& entry) {
  const size_t firstHash = entry.find('#');
  if (firstHash == std::string::npos) return {entry, 0};
  const size_t secondHash = entry.find('#', firstHash + 1);
  return {entry.substr(0, firstHash),
          ParseDecimal(entry.substr(firstHash + 1, secondHash - firstHash - 1))};
}

// The identifier's low 9 bits hold the primary language.
constexpr uint16_t kPrimaryLanguageMask = 0x1FF;

}  // namespace

std::vector<LanguageEntry> ParseLanguageList(const std::string& list) {
  std::vector<LanguageEntry> entries;
  size_t start = 0;
  for (size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|', start)) {
    entries.push_back(ParseEntry(list.substr(start, bar - start)));
    start = bar + 1;
  }
  return entries;
}

std::string ChooseLanguageFile(const std::string& list) {
  const std::vector<LanguageEntry> entries = ParseLanguageList(list);
  if (entries.size() <= 1) return list.substr(0, list.find_first_of("#|"));

  const int32_t userLanguage = platform::UserDefaultLanguage() & kPrimaryLanguageMask;
  const LanguageEntry* candidate = nullptr;
  for (const LanguageEntry& entry : entries) {
    if (entry.number == userLanguage) candidate = &entry;  // the last match wins
  }
  if (candidate) return candidate->file;
  return AskForLanguageFile(entries);
}

std::string AskForLanguageFile(const std::vector<LanguageEntry>& entries) {
  // The text table is not loaded yet, so caption and button text are fixed.
  const platform::ListChooserLayout layout = {
      " Quorvel", 140, 55, {5, 5, 130, 200}, {40, 32, 60, 18}, "OK"};
  std::vector<std::string> items;
  for (const LanguageEntry& entry : entries) {
    items.push_back(" " + entry.file.substr(0, entry.file.find('.')));
  }
  const int chosen = platform::RunListChooser(layout, items);
  if (chosen < 0 || static_cast<size_t>(chosen) >= entries.size()) return "";
  return entries[chosen].file;
}

}  // namespace quorvel
