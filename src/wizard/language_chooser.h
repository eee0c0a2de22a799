// Wizard user interface: the language list of the description and the choice
// of one language file from it, automatically by the user's Windows language
// or through the small chooser window of the platform layer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

struct LanguageEntry {
  std::string file;  // relative to the extraction folder
  int32_t number;    // Windows primary language identifier; 0 when not a number
};

// The entries that count: one for each "|" of the list, in list order.
std::vector<LanguageEntry> ParseLanguageList(const std::string& list);

// The language file to load (empty: the built-in texts). With two or more
// entries the last one whose number is the user's language wins; without a
// match the user is asked. With fewer, the list's first file name is taken.
std::string ChooseLanguageFile(const std::string& list);

// Shows the chooser window for these entries; the file of the entry chosen
// with OK, or an empty text when the window was closed.
std::string AskForLanguageFile(const std::vector<LanguageEntry>& entries);

}  // namespace quorvel
