// Setup driver: the wizard's installation, step by step, over the shared
// installation steps; its progress lines, the progress bar fed by the
// pack's callback, and the final page afterwards.
#include "driver/wizard_install.h"

#include <cstdint>
#include <vector>

#include "driver/failure_report.h"
#include "driver/install_sequence.h"
#include "driver/remembered_settings.h"
#include "integration/folders.h"
#include "integration/user_tasks.h"
#include "text/ascii_case.h"
#include "payload/ini_document.h"
#include "payload/pack_reader.h"
#include "state/setup_state.h"
#include "text/joined_text.h"
#include "wizard/text_table.h"
#include "wizard/wizard_window.h"

namespace quorvel {

namespace {

using W = WizardControl;

// Counted from 0: the summary, author and blank lines come before it. They are added even when
// their text is empty, so the index holds; another line ahead of the copy line would shift it.
constexpr int kCopyLineIndex = 3;  // line 4 of the list
// Kept at file level because the pack's callback takes no argument that could carry the sum.
uint64_t copiedBytes = 0;

void AddLine(const std::string& text, bool drain) {
  AddProgressLine(text);
  if (drain) DrainWizardEvents();
}

// One line for each failure recorded from `from` on; returns where the
// next call starts.
size_t AddFailureLines(size_t from) {
  const std::vector<Failure>& failures = Setup().Failures;
  for (size_t i = from; i < failures.size(); ++i) AddLine(FailureLine(failures[i]), false);
  return failures.size();
}

void CountCopiedEntry() {
  // Without a current entry the sum stays as it is and the bar is only set to the same position
  // again.
  if (const PackEntry* entry = PackCurrentEntry()) copiedBytes += entry->unpackedSize;
  SetProgressPosition(copiedBytes);
}

void BeginProgress(uint64_t total) {
  // Starts the sum afresh, so a second installation in the same process would not begin with a
  // filled bar.
  copiedBytes = 0;
  SetProgressMaximum(total);
  SetProgressPosition(0);
}

}  // namespace

std::string SummaryLine(const std::string& titel, const std::string& version,
                        const std::string& date) {
  // "Foo" with version "1.2" and no date gives "Foo  -  Version 1.2"; an empty part takes its
  // punctuation with it.
  std::string line = titel;
  if (!version.empty()) line += "  -  Version " + version;
  if (!date.empty()) line += "   (" + date + ")";
  return line;
}

std::string AuthorLine(const std::string& author, const std::string& email) {
  return email.empty() ? author : author + "   ( " + email + " )";
}

void InstallThroughWizard() {
  SetupState& setup = Setup();
  Show(W::FinalHint, false);
  Show(W::StatusLabel, true);
  Show(W::ProgressList, true);
  Show(W::BackButton, false);
  Show(W::InstallButton, false);
  SetChecked(W::RunProgramCheckbox, false);
  SetText(W::StatusLabel, GetText("Page05", "Install") + " .....");
  DrainWizardEvents();

  SetInstallDir(TextOf(W::InstallFolderField));

  IniOpen(setup.SetupIni);
  IniSelectGroup("Info");
  IniReadStringInto(&setup.Date, "Date");
  AddLine(SummaryLine(setup.Titel, setup.Version, setup.Date), false);
  IniReadStringInto(&setup.Author, "Author");
  IniReadStringInto(&setup.EMail, "EMail");
  AddLine(AuthorLine(setup.Author, setup.EMail), false);
  AddLine("", true);

  const std::string copying = GetText("Install", "Msg1");
  AddLine(copying + " .....", true);
  Show(W::ProgressBar, true);
  CopyProgramFiles(CountCopiedEntry, BeginProgress);
  ReplaceProgressLine(kCopyLineIndex,
                      copying + "   -->   *** " + GetText("Install", "Ready") + " ***");
  const size_t listed = AddFailureLines(0);
  AddLine("", true);
  IniClose();

  if (MakeUninstallEntryStep()) AddLine(GetText("Install", "Msg5"), true);

  // The box counts even when it is hidden (a product that is no program).
  const bool desktopIcon = IsChecked(W::DesktopIconCheckbox);
  if (desktopIcon) {
    AddLine(GetText("Install", "Msg2"), true);
    MakeDesktopShortcutStep();
  }

  if (IsChecked(W::NoStartMenuCheckbox)) setup.StartMenu = false;
  const std::string startMenuField = TextOf(W::StartMenuField);
  if (setup.StartMenu) {
    AddLine(GetText("Install", "Msg3"), true);
    MakeStartMenuStep(AddBackslash(startMenuField));
  }

  if (!setup.GUID.empty()) {
    WriteRememberedSettings(setup.GUID, RememberedSettings{setup.InstallDir,
                                                           setup.StartMenu ? startMenuField : "",
                                                           desktopIcon ? "1" : "0"});
  }

  AddLine(GetText("Install", "Msg6"), false);
  RunUserTasks();
  WriteUninstallLogStep();
  RunScriptStep(true);
  AddFailureLines(listed);

  Show(W::ProgressBar, false);
  SetText(W::StatusLabel, setup.Failures.empty() ? GetText("Page05", "Ready")
                                                 : IncompleteStatus(setup.Failures.size()));
  if (HasExtension(setup.ProgExe, "exe")) {
    SetChecked(W::RunProgramCheckbox, setup.StartProg);
    Show(W::RunProgramCheckbox, true);
  }
  Show(W::CancelButton, false);
  Show(W::ExitButton, true);
}

}  // namespace quorvel
