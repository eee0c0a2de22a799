// Builder: what the check of a product folder finds, and what it knows of
// the folder. One finding is one line of output, in the form editors and CI
// logs link: "setup.ini:12: StartMenu/ProgLink: unknown group ...".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::pack {

struct Finding {
  std::string file;     // relative to the product folder, e.g. "setup.ini"
  unsigned line = 0;    // 0 when the finding belongs to no line
  std::string subject;  // "Group/Key", "Group" or a file name
  std::string message;
};

// "file:line: subject: message" (without ":line" when there is none).
std::string FindingText(const Finding& finding);

// The files of a product folder by the names the installer sees: the
// names in the build's code page beside setup.ini (the outer pack) and the paths below
// files/ with backslashes (what is installed).
struct ProductFiles {
  std::vector<std::string> packed;
  std::vector<std::string> installed;
  uint64_t installedBytes = 0;  // the sizes of the files below files/
  std::string languagesDir;  // the shipped language files, for names the product lacks
  std::vector<std::string> shippedLanguages;  // the file names in languagesDir
  unsigned codePage = 0;  // the installer's, in which the names are
  bool HasPacked(const std::string& name) const;
  bool HasShippedLanguage(const std::string& name) const;
  bool HasInstalled(const std::string& relativePath) const;
};

// Reads the folders' listings; false when the product folder cannot be read.
bool ListProductFiles(const std::string& productDir, const std::string& languagesDir,
                      unsigned codePage, ProductFiles* files, std::string* error);

}  // namespace quorvel::pack
