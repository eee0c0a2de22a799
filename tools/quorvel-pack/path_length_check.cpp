// Builder: the default installation folder as the installer would make it,
// and the files that would not fit below it.
#include "path_length_check.h"

#include <algorithm>

#include "integration/folders.h"
#include "text/path_text.h"

namespace quorvel::pack {
namespace {

// MAX_PATH less the closing zero.
constexpr size_t kLongestPath = 259;
// A replaced file is written first beside it as "~qvXXXX.tmp".
constexpr size_t kTemporaryNameLength = 11;

// The machine's own folders as a 32-bit program sees them on a 64-bit
// Windows installed in C:\Windows; "" for the folders of a user.
std::string AssumedFolder(Folder folder) {
  switch (folder) {
    case Folder::ProgramFiles: return "C:\\Program Files (x86)\\";
    case Folder::CommonFiles: return "C:\\Program Files (x86)\\Common Files\\";
    case Folder::Windows: return "C:\\Windows\\";
    case Folder::System: return "C:\\Windows\\system32\\";
    case Folder::Fonts: return "C:\\Windows\\Fonts\\";
    default: return "";
  }
}

}  // namespace

// The installer's rule with the assumed folders; "" when the folder lies in
// a user's profile, whose length depends on the user's name.
std::string AssumedInstallFolder(const std::string& defaultDir) {
  const std::string folder = ExpandPathMacrosWith(defaultDir, true, AssumedFolder);
  // A macro that the expansion replaced (a path with a drive keeps its text).
  for (const FolderMacro& entry : kFolderMacros) {
    if (AssumedFolder(entry.folder).empty() && defaultDir.find(entry.macro) != std::string::npos &&
        folder.find(entry.macro) == std::string::npos)
      return "";
  }
  return !folder.empty() && folder.back() != '\\' ? folder + "\\" : folder;
}

void CheckPathLengths(const std::string& defaultDir, const ProductFiles& files,
                      std::vector<Finding>* findings) {
  const std::string folder = AssumedInstallFolder(defaultDir);
  if (folder.empty()) return;
  // In name order: the listing's order is the file system's.
  std::vector<std::string> names = files.installed;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const size_t length = folder.size() + name.size();
    const size_t temporary = folder.size() + FolderPartOf(name).size() + kTemporaryNameLength;
    if (std::max(length, temporary) <= kLongestPath) continue;
    std::string shown = name;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    findings->push_back(
        {"files/" + shown, 0, "Settings/DefaultDir",
         "installed in " + folder + " its path would be " + std::to_string(length) +
             " characters long" +
             (temporary > length ? " (" + std::to_string(temporary) + " for the temporary file of an update)"
                                 : std::string()) +
             "; Windows opens at most 259, so the file would not be installed"});
  }
}

}  // namespace quorvel::pack
