// Builder: reading a product folder. setup.ini at the top; files/ holds the
// product's own files (the inner pack); every other top-level file, and the
// language files that setup.ini names, go into the outer pack. Everything is
// checked here, before anything is compressed or written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "file_time.h"

namespace quorvel::pack {

struct SourceItem {
  std::string name;      // as stored: the code page's bytes, backslashes; folders end with "\"
  std::string hostPath;  // the file or folder on this machine (a text: its copy in the code page)
  bool folder = false;
  uint64_t size = 0;
  uint64_t fileTime = 0;  // FILETIME of the last modification, clamped
};

// The keys of setup.ini that the builder itself uses.
struct ProductDescription {
  std::string titel;        // Info/Titel, with the installer's default
  std::string version;      // Info/Version
  std::string author;       // Info/Author
  std::string mutexString;  // Task/MutexString
  std::string languageList; // Settings/Language
  std::string scriptFile;   // Task/ScriptFile
};

struct ProductFolder {
  ProductDescription description;
  std::vector<SourceItem> inner;  // below files/, sorted by name bytewise
  std::vector<SourceItem> outer;  // setup.ini, other top-level files, language files; sorted
  std::vector<std::string> ignoredFolders;  // top-level folders other than files/
  bool innerHasUninstallLog = false;
  // The newest time of setup.ini, files/ and everything below it: the time
  // of the entries that the builder makes itself, so that equal input gives
  // equal output.
  uint64_t newestTime = 0;
};

// The file names of a language list ("deutsch.lng#7|english.lng#9|"): the
// entries that the installer can choose, in list order, without repeats.
std::vector<std::string> LanguageFileNames(const std::string& languageList);

// Names and the product's own texts are converted to `codePage`; the texts'
// converted copies go into `textFolder`.
bool ScanProduct(const std::string& productDir, const std::string& languagesDir,
                 unsigned codePage, const std::string& textFolder, const TimeClamp& clamp,
                 ProductFolder* product, std::string* error);

}  // namespace quorvel::pack
