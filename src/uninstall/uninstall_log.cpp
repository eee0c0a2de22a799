// Uninstall support: adds what only the installation knows to uninstall.dat
// (folders, shortcuts, the chosen language's texts for the uninstaller, the
// user tasks carried out). Everything goes through the INI document, which
// keeps the template's own lines and creates the file when there is none.
#include "uninstall/uninstall_log.h"

#include "state/setup_state.h"
#include "text/decimal_text.h"
#include "integration/shortcuts.h"
#include "payload/ini_document.h"
#include "text/joined_text.h"
#include "wizard/text_table.h"

namespace quorvel {

namespace {

// StartMenue/Exe of the description; the one open document is the log's
// own later, so this is read first.
std::string ReadStartMenuExe() {
  IniOpen(Setup().SetupIni);
  IniSelectGroup("StartMenue");
  std::string exe = IniReadString("Exe", "");
  IniClose();
  return exe;
}

std::string TableLinkName(const char* key) { return TrimBlanks(GetText("Install", key)); }

void WriteLanguageText(const char* key) { IniWriteString(key, GetText("Uninstaller", key)); }

}  // namespace

void WriteUninstallLog() {
  const SetupState& s = Setup();
  const std::string exe = ReadStartMenuExe();

  const std::string log = s.InstallDir + "uninstall.dat";
  IniOpen(log);

  IniSelectGroup("Settings");
  IniWriteString("ProgDir", s.InstallDir);
  IniWriteString("ProgExe", s.ProgExe);
  IniWriteString("GUID", s.GUID);
  const std::string progLink = s.ProgLink.empty() ? s.ProgExe.substr(0, s.ProgExe.find('.')) : s.ProgLink;
  IniWriteString("ProgLink", progLink);
  IniWriteString("StartMenu", s.StartMenuDir);
  IniWriteString("DesktopIcon", s.DesktopLink);

  IniSelectGroup("Language");
  // Constant arrays: an initializer list of them would be writable data.
  static const char* const kTextsBeforeMutex[] = {"Titel",      "Msg",    "Version",
                                                  "UninstInfo", "DelAll", "Error"};
  static const char* const kTextsAfterMutex[] = {"Status", "OK", "Cancel", "Ready"};
  for (const char* key : kTextsBeforeMutex) WriteLanguageText(key);
  IniWriteString("Mutex", GetText("Requester", "RQ4_Msg") + "|" + GetText("Requester", "RQ4_Msg2"));
  for (const char* key : kTextsAfterMutex) WriteLanguageText(key);

  // The names under which the start-menu step makes (or would make) them.
  IniSelectGroup("StartMenu");
  IniWriteString("Program", s.StartMenuDir + progLink + ".lnk");
  IniWriteString("AddExe", s.StartMenuDir + ExeLinkName(exe) + ".lnk");
  IniWriteString("Help", s.StartMenuDir + TableLinkName("Help") + ".lnk");
  IniWriteString("Homepage", s.StartMenuDir + TableLinkName("Homepage") + ".lnk");
  IniWriteString("Uninstall", s.StartMenuDir + TableLinkName("Uninstall") + ".lnk");

  IniSelectGroup("UserTask");
  IniWriteNumber("Number", static_cast<int32_t>(s.UserTaskRecords.size()));
  for (size_t i = 0; i < s.UserTaskRecords.size(); ++i) {
    IniWriteString(("Task" + DecimalText(i + 1)).c_str(), s.UserTaskRecords[i]);
  }

  // Read-only, held without the queue, a full disk: the template or an
  // older log stays whole, and the installation counts as incomplete.
  if (!IniClose()) RecordFailure(FailureKind::File, log);
}

}  // namespace quorvel
