// Wizard user interface: the 71 texts of the installer, addressed by group
// and key as in a language file, with their built-in English defaults, and
// the choice of the language file at start-up.
#pragma once
#include <string>

namespace quorvel {

// Chooses the language file from the list (automatically by the user's
// language, or through the chooser window) and loads every text.
void LoadTexts(const std::string& extractDir, const std::string& languageList);
// The loaded text; for a pair that is not in the table, an empty text.
// Both names are the table's own, written out by the callers: plain texts, so
// that no call makes two strings.
const std::string& GetText(const char* group, const char* key);
// Defaults again (tests); ⟨Titel⟩ and ⟨Version⟩ from Setup().
void ResetTexts();

}  // namespace quorvel
