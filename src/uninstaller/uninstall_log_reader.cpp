// Uninstaller: reads uninstall.dat with the one INI document. The Files
// keys are numbered from F0001 without gaps, so the first missing number
// ends the list.
#include "uninstaller/uninstall_log_reader.h"

#include "text/decimal_text.h"
#include "payload/ini_document.h"

namespace quorvel {

namespace {

// The running count of user tasks never exceeds what a description can
// hold; a damaged Number must not make the reader loop for ages.
constexpr int32_t kMostTaskRecords = 65535;

std::string FileKey(size_t number) {
  return "F" + DecimalText(number, 4);
}

}  // namespace

bool ReadUninstallLog(const std::string& path, UninstallLog* log) {
  *log = UninstallLog();
  if (IniOpen(path) == 0) {
    IniClose();
    return false;
  }
  IniSelectGroup("Settings");
  IniReadStringInto(&log->progName, "ProgName");
  IniReadStringInto(&log->version, "Version");
  log->noDelAll = IniReadNumber("NoDelAll", 0) == 1;
  IniReadStringInto(&log->mutexString, "MutexString");
  IniReadStringInto(&log->progDir, "ProgDir");
  IniReadStringInto(&log->progExe, "ProgExe");
  IniReadStringInto(&log->guid, "GUID");
  IniReadStringInto(&log->progLink, "ProgLink");
  IniReadStringInto(&log->startMenu, "StartMenu");
  IniReadStringInto(&log->desktopIcon, "DesktopIcon");

  IniSelectGroup("Language");
  struct {
    const char* key;
    std::string* text;
  } const texts[] = {
      {"Titel", &log->titel},   {"Msg", &log->msg},       {"Version", &log->versionLabel},
      {"UninstInfo", &log->uninstInfo}, {"DelAll", &log->delAll}, {"Error", &log->error},
      {"Mutex", &log->mutex},   {"Status", &log->status}, {"OK", &log->ok},
      {"Cancel", &log->cancel}, {"Ready", &log->ready},
  };
  for (const auto& text : texts) *text.text = IniReadString(text.key);

  IniSelectGroup("StartMenu");
  for (const char* key : {"Program", "AddExe", "Help", "Homepage", "Uninstall"}) {
    const std::string link = IniReadString(key);
    if (!link.empty()) log->startMenuLinks.push_back(link);
  }

  if (IniSelectGroup("Files") != 0) {
    for (size_t number = 1;; ++number) {
      const std::string name = IniReadString(FileKey(number).c_str(), "\n");
      if (name == "\n") break;
      if (!name.empty()) log->files.push_back(name);
    }
  }

  if (IniSelectGroup("UserTask") != 0) {
    const int32_t count = IniReadNumber("Number", 0);
    for (int32_t i = 1; i <= count && i <= kMostTaskRecords; ++i) {
      const std::string record = IniReadString(("Task" + DecimalText(i)).c_str());
      if (!record.empty()) log->taskRecords.push_back(record);
    }
  }
  IniClose();
  return !log->progDir.empty();
}

}  // namespace quorvel
