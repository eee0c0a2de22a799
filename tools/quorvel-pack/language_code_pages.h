// Builder: the shipped language files, each with the Windows language number
// that picks it and the code page its bytes are written in. A file's texts
// show as written only where the installer runs in that code page, so the
// check compares it with the build's.
#pragma once
#include <string>

namespace quorvel::pack {

struct ShippedLanguage {
  const char* file;         // in languages/, e.g. "russian.lng"
  const char* englishName;  // "Russian"
  unsigned language;        // Windows primary language number, e.g. 25
  unsigned codePage;        // e.g. 1251
};

inline constexpr ShippedLanguage kShippedLanguages[] = {
    {"bulgarian.lng", "Bulgarian", 2, 1251},
    {"cesky.lng", "Czech", 5, 1250},
    {"dansk.lng", "Danish", 6, 1252},
    {"deutsch.lng", "German", 7, 1252},
    {"eesti.lng", "Estonian", 37, 1257},
    {"english.lng", "English", 9, 1252},
    {"espanol.lng", "Spanish", 10, 1252},
    {"francais.lng", "French", 12, 1252},
    {"greek.lng", "Greek", 8, 1253},
    {"hrvatski.lng", "Croatian", 26, 1250},
    {"italiano.lng", "Italian", 16, 1252},
    {"latviesu.lng", "Latvian", 38, 1257},
    {"lietuviu.lng", "Lithuanian", 39, 1257},
    {"magyar.lng", "Hungarian", 14, 1250},
    {"nederlands.lng", "Dutch", 19, 1252},
    {"norsk.lng", "Norwegian", 20, 1252},
    {"polski.lng", "Polish", 21, 1250},
    {"portugues.lng", "Portuguese", 22, 1252},
    {"romana.lng", "Romanian", 24, 1250},
    {"russian.lng", "Russian", 25, 1251},
    {"slovenscina.lng", "Slovenian", 36, 1250},
    {"slovensky.lng", "Slovak", 27, 1250},
    {"suomi.lng", "Finnish", 11, 1252},
    {"svenska.lng", "Swedish", 29, 1252},
    {"turkce.lng", "Turkish", 31, 1254},
    {"ukrainian.lng", "Ukrainian", 34, 1251},
};

// The row of a shipped file name, letter case ignored as Windows does;
// nullptr for any other name (a product's own language file).
const ShippedLanguage* FindShippedLanguage(const std::string& file);

}  // namespace quorvel::pack
