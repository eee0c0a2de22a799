// Platform layer, file version information: the four calls of Version.dll,
// which is loaded from the System folder for one reading and released
// afterwards. A version block is the bytes GetFileVersionInfoA filled.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::platform {

using VersionLibrary = void*;  // nullptr: not loaded

VersionLibrary LoadVersionLibrary();
void FreeVersionLibrary(VersionLibrary library);
// GetFileVersionInfoSizeA: 0 when the file has no version resource.
uint32_t VersionInfoSize(VersionLibrary library, const std::string& path);
// GetFileVersionInfoA into `block`, whose size the caller has set.
bool ReadVersionInfo(VersionLibrary library, const std::string& path, std::vector<uint8_t>* block);
// VerQueryValueA of "\VarFileInfo\Translation": the first entry.
bool QueryFirstTranslation(VersionLibrary library, const std::vector<uint8_t>& block,
                           uint16_t* language, uint16_t* codePage);
// VerQueryValueA of a string's sub-block: the text up to its zero.
bool QueryVersionText(VersionLibrary library, const std::vector<uint8_t>& block,
                      const std::string& subBlock, std::string* text);
// VerLanguageNameA into 128 characters: at most 127 of them.
std::string VersionLanguageName(VersionLibrary library, uint16_t language);

}  // namespace quorvel::platform
