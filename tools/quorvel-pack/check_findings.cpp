// Builder: the finding's one-line form and the listing of a product folder
// for the check. Letter case does not count in a name, as Windows finds
// files that differ only in case.
#include "check_findings.h"

#include <filesystem>
#include <system_error>

#include "text/ascii_case.h"
#include "windows_names.h"

namespace quorvel::pack {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& candidate : names) {
    if (SameIgnoringAsciiCase(candidate, name)) return true;
  }
  return false;
}

// The Windows name of a relative host path, components joined by "\".
bool WindowsPathOf(const std::filesystem::path& relative, unsigned codePage, std::string* name) {
  name->clear();
  for (const std::filesystem::path& component : relative) {
    std::string converted, problem;
    if (!WindowsNameOf(component.string(), codePage, &converted, &problem)) return false;
    if (!name->empty()) *name += '\\';
    *name += converted;
  }
  return true;
}

}  // namespace

std::string FindingText(const Finding& finding) {
  std::string text = finding.file;
  if (finding.line != 0) text += ":" + std::to_string(finding.line);
  return text + ": " + finding.subject + ": " + finding.message;
}

bool ProductFiles::HasPacked(const std::string& name) const { return Contains(packed, name); }

bool ProductFiles::HasInstalled(const std::string& relativePath) const {
  std::string path = relativePath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  while (path.compare(0, 2, ".\\") == 0) path.erase(0, 2);
  return Contains(installed, path);
}

bool ProductFiles::HasShippedLanguage(const std::string& name) const {
  return Contains(shippedLanguages, name);
}

// The names of the files directly in `folder`; false when it cannot be read.
static bool ListTopFiles(const std::string& folder, unsigned codePage,
                         std::vector<std::string>* names) {
  namespace fs = std::filesystem;
  std::error_code failure;
  names->clear();
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    std::string name;
    if (it->is_regular_file() && WindowsPathOf(it->path().filename(), codePage, &name)) {
      names->push_back(name);
    }
  }
  return !failure;
}

bool ListProductFiles(const std::string& productDir, const std::string& languagesDir,
                      unsigned codePage, ProductFiles* files, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  files->installed.clear();
  files->installedBytes = 0;
  files->languagesDir = languagesDir;
  files->codePage = codePage;
  if (languagesDir.empty() || !ListTopFiles(languagesDir, codePage, &files->shippedLanguages)) {
    files->shippedLanguages.clear();
  }
  if (!ListTopFiles(productDir, codePage, &files->packed)) {
    *error = "cannot read the folder " + productDir;
    return false;
  }
  const fs::path below = fs::path(productDir) / "files";
  if (!fs::is_directory(below)) return true;
  for (fs::recursive_directory_iterator it(below, failure), end; !failure && it != end;
       it.increment(failure)) {
    std::string name;
    if (it->is_regular_file() && WindowsPathOf(it->path().lexically_relative(below), codePage, &name)) {
      files->installed.push_back(name);
      std::error_code unreadable;
      const uintmax_t size = it->file_size(unreadable);
      if (!unreadable) files->installedBytes += size;
    }
  }
  if (failure) {
    *error = "cannot read the folder " + below.string();
    return false;
  }
  return true;
}

}  // namespace quorvel::pack
