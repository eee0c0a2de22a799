// Wizard user interface: reading a file's version record through the
// platform's version calls; the library is held only while one file is read.
#include "wizard/version_record.h"

#include <vector>

#include "platform/files.h"
#include "platform/version_info.h"
#include "text/joined_text.h"

namespace quorvel {

namespace {

// Gathers a file's version, description and language name into a VersionRecord. ReadVersionRecord
// checks that the file has content, loads the version library, fetches the resource block and lets
// ReadStrings look the texts up under the key from TranslationKey. A step that fails reports no
// error; the fields not yet filled just stay empty.
constexpr uint32_t kMaxVersionBlock = 32767;

// A file that cannot be opened or measured counts as having no content.
bool HasContent(const std::string& path) {
  platform::FileHandle file = platform::OpenFile(path, platform::FileAccess::Read);
  if (!file) return false;
  uint64_t size = 0;
  const bool content = platform::FileSizeOf(file, &size) && size > 0;
  platform::CloseFile(file);
  return content;
}

void ReadStrings(platform::VersionLibrary library, const std::vector<uint8_t>& block,
                 VersionRecord* record) {
  uint16_t language = 0, codePage = 0;
  if (!platform::QueryFirstTranslation(library, block, &language, &codePage)) return;
  record->language = platform::VersionLanguageName(library, language);
  // Each separator written twice: the version functions read it as one.
  const std::string table = "\\\\StringFileInfo\\\\" + TranslationKey(language, codePage) + "\\\\";
  platform::QueryVersionText(library, block, table + "FileVersion", &record->version);
  platform::QueryVersionText(library, block, table + "FileDescription", &record->description);
}

}  // namespace

std::string TranslationKey(uint16_t language, uint16_t codePage) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string key;
  for (uint16_t part : {language, codePage}) {
    // Takes the highest digit first: 0x0409 shifted by 12, 8, 4 and 0 gives 0, 4, 0, 9.
    for (int shift = 12; shift >= 0; shift -= 4) key += kDigits[(part >> shift) & 0xF];
  }
  return key;
}

VersionRecord ReadVersionRecord(const std::string& path) {
  VersionRecord record;
  if (!HasContent(path)) return record;
  platform::VersionLibrary library = platform::LoadVersionLibrary();
  if (library == nullptr) return record;
  const uint32_t size = platform::VersionInfoSize(library, path);
  // Size 0 means there is nothing to read; either way control reaches the release of the library
  // below.
  if (size > 0 && size <= kMaxVersionBlock) {
    std::vector<uint8_t> block(size);
    if (platform::ReadVersionInfo(library, path, &block)) ReadStrings(library, block, &record);
  }
  platform::FreeVersionLibrary(library);
  return record;
}

}  // namespace quorvel
