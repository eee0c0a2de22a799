// System integration: splitting a user-task line and the macro rules of
// its fields. Pure text above the folder lookups.
#include "integration/user_task_line.h"

#include "integration/folders.h"
#include "text/path_text.h"
#include "text/decimal_text.h"
#include "text/text_split.h"
#include "state/setup_state.h"
#include "text/joined_text.h"

namespace quorvel {

namespace {

// Field returns a reference, so its empty answer must be an object that outlives the call.
const std::string kNoField;

std::string ReplaceInstallFolder(const std::string& text) {
  // Both macros stand for the same folder, so old and new spellings in a description give the same
  // path.
  const std::string& installDir = Setup().InstallDir;
  return ReplaceAll(ReplaceAll(text, "%InstallDir%", installDir), "%ProgDir%", installDir);
}

}  // namespace

TaskLine::TaskLine(const std::string& line) : fields_(SplitAt(line, '|')) {}

const std::string& TaskLine::Field(size_t number) const {
  // Zero is ruled out before the subtraction, which would wrap around in size_t. The reference
  // stays valid as long as this TaskLine lives.
  return number >= 1 && number <= fields_.size() ? fields_[number - 1] : kNoField;
}

int8_t TaskSmallNumber(const std::string& field) {
  // The low byte is read as signed: "255" gives -1, which the icon code takes as no icon, and
  // "256" gives 0.
  return static_cast<int8_t>(static_cast<uint8_t>(ParseDecimalWrapping(field)));
}

int16_t TaskCount(int32_t number) {
  // 65536 becomes 0 and 40000 becomes -25536; with either, the loop in RunUserTasks runs no task.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(number)));
}

std::string LinkFileName(const std::string& name) {
  // The length test comes first, since size() - 4 would wrap for a shorter name. Case counts:
  // "Demo.LNK" becomes "Demo.LNK.lnk".
  const bool hasEnding = name.size() >= 4 && name.compare(name.size() - 4, 4, ".lnk") == 0;
  return hasEnding ? name : name + ".lnk";
}

std::string ResolveTaskTarget(const std::string& field) {
  size_t percentSigns = 0;
  for (char c : field) percentSigns += (c == '%');
  // Two signs are taken as one macro. A name with a single "%", such as "50%.exe", stays a plain
  // file below InstallDir.
  return percentSigns == 2 ? ExpandPathMacros(field, true) : Setup().InstallDir + field;
}

std::string ResolveCopyDestination(const std::string& folderAndName) {
  return ExpandPathMacros(ReplaceInstallFolder(folderAndName), true);
}

std::string ResolveRegistryText(const std::string& field) { return ReplaceInstallFolder(field); }

std::string ResolveIniValue(const std::string& field) {
  const SetupState& setup = Setup();
  std::string value = ExpandPathMacros(field, false);
  value = ReplaceAll(value, "%StartMenuDir%", setup.StartMenuDir);
  return ReplaceInstallFolder(value);
}

std::string ResolveRunFolder(const std::string& field) {
  return ReplaceAll(ExpandPathMacros(field, false), "%ProgDir%", Setup().InstallDir);
}

}  // namespace quorvel
