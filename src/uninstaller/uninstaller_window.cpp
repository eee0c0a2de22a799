// Uninstaller: the window's control table and its few states: asking,
// removing (buttons off, progress bar), done (the result and Ready).
#include "uninstaller/uninstaller_window.h"

#include "text/joined_text.h"
#include "wizard/wizard_fonts.h"

namespace quorvel {

namespace {

using platform::ControlKind;
using U = UninstallerControl;

// The positions in kRows are laid out for this size: the Cancel button ends at 312 + 80 = 392,
// which leaves 8 at the right edge.
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 250;

struct Row {
  U control;
  ControlKind kind;
  bool inBand;
  platform::Rect rect;
  uint8_t font;  // n: Fn of the wizard, 0: the default GUI font
  bool white;
  bool hiddenAtStart;
};

// In creation order, which is the Tab order.
const Row kRows[] = {
    {U::HeaderBand, ControlKind::Panel, false, {0, 0, 400, 56}, 0, true, false},
    {U::InfoText, ControlKind::Text, true, {10, 10, 380, 15}, 2, true, false},
    {U::MessageText, ControlKind::Text, true, {20, 27, 370, 26}, 1, true, false},
    {U::ProductName, ControlKind::Text, false, {10, 70, 380, 22}, 5, false, false},
    {U::VersionText, ControlKind::Text, false, {10, 95, 380, 15}, 3, false, false},
    {U::DelAllCheckbox, ControlKind::CheckBox, false, {10, 125, 380, 15}, 3, false, false},
    {U::StatusText, ControlKind::Text, false, {10, 155, 380, 30}, 4, false, true},
    {U::ProgressBar, ControlKind::ProgressBar, false, {10, 188, 380, 16}, 0, false, true},
    {U::SeparatorLine, ControlKind::EtchedLine, false, {0, 210, 403, 2}, 0, false, false},
    {U::OkButton, ControlKind::PushButton, false, {225, 220, 80, 22}, 0, false, false},
    {U::CancelButton, ControlKind::PushButton, false, {312, 220, 80, 22}, 0, false, false},
};

// The platform layer knows controls by number, so ids and event sources are compared in this form.
int Id(U control) { return static_cast<int>(control); }

std::string InitialText(U control, const UninstallLog& log) {
  switch (control) {
    case U::InfoText: return log.uninstInfo;
    case U::MessageText: return log.msg;
    case U::ProductName: return log.progName;
    // A log without a version shows an empty line rather than a label with nothing behind it.
    case U::VersionText: return log.version.empty() ? "" : log.versionLabel + " " + log.version;
    case U::DelAllCheckbox: return log.delAll;
    case U::OkButton: return log.ok;
    case U::CancelButton: return log.cancel;
    // The band, the line and the progress bar carry no text, and the status text is set by
    // ShowResult.
    default: return "";
  }
}

}  // namespace

bool UninstallerWindow::Open(const UninstallLog& log) {
  const platform::FormSpec spec = {" " + log.titel, kClientWidth, kClientHeight, false,
                                   kWizardFonts, kWizardFontCount, nullptr};
  form_ = platform::CreateForm(spec);
  // On false the caller asks with a message box and must not use the other methods, except Close,
  // which accepts a missing form.
  if (form_ == nullptr) return false;
  for (const Row& row : kRows) {
    platform::ControlSpec control;
    control.id = Id(row.control);
    control.kind = row.kind;
    // The header band is the first row, so it exists by the time its children name it as their
    // parent. Moving it down the table would break that.
    control.parent = row.inBand ? Id(U::HeaderBand) : 0;
    control.rect = row.rect;
    control.font = row.font;
    control.text = InitialText(row.control, log);
    control.white = row.white;
    platform::AddControl(form_, control);
  }
  // Controls are hidden before ShowForm, so they do not flash up when the window appears.
  for (const Row& row : kRows)
    if (row.hiddenAtStart) platform::ShowControl(form_, Id(row.control), false);
  // The checkbox is created in any case and just hidden, so that AskToGoAhead can read and disable
  // it without a special case.
  if (log.noDelAll) platform::ShowControl(form_, Id(U::DelAllCheckbox), false);
  platform::ShowForm(form_);
  return true;
}

// Waits for OK, Cancel or the closing of the window. `delAll` is written on OK alone, so the
// caller must set it beforehand.
bool UninstallerWindow::AskToGoAhead(bool* delAll) {
  for (;;) {
    const platform::FormEvent event = platform::WaitForFormEvent(form_);
    if (event.kind == platform::FormEventKind::Gone ||
        event.kind == platform::FormEventKind::CloseRequest)
      return false;
    // A click on the checkbox matches neither button below and the wait goes on; its state is read
    // once, after OK.
    if (event.kind != platform::FormEventKind::Click) continue;
    if (event.control == Id(U::CancelButton)) return false;
    if (event.control == Id(U::OkButton)) break;
  }
  *delAll = platform::IsControlChecked(form_, Id(U::DelAllCheckbox));
  // The removal cannot be cancelled once it runs, and the window still handles events during it,
  // so the controls are switched off first.
  for (U control : {U::OkButton, U::CancelButton, U::DelAllCheckbox})
    platform::EnableControl(form_, Id(control), false);
  platform::ShowControl(form_, Id(U::ProgressBar), true);
  platform::DrainFormEvents(form_);
  return true;
}

void UninstallerWindow::StepDone(size_t done, size_t total) {
  // The maximum is set before the position, so that the position falls within the range; repeating
  // it for each step spares a separate start call.
  platform::SetProgressMaximum(form_, Id(U::ProgressBar), total);
  platform::SetProgressPosition(form_, Id(U::ProgressBar), done);
  // The removal runs on this same thread and calls in after each step. Handling the waiting events
  // here keeps the window painted meanwhile.
  platform::DrainFormEvents(form_);
}

// Call it after the last step. The OK button is used again as the Ready button, which is why it is
// enabled and given a new text while Cancel disappears.
void UninstallerWindow::ShowResult(const std::string& text, const std::string& readyText) {
  platform::SetControlText(form_, Id(U::StatusText), text);
  platform::ShowControl(form_, Id(U::StatusText), true);
  platform::ShowControl(form_, Id(U::CancelButton), false);
  platform::SetControlText(form_, Id(U::OkButton), readyText);
  platform::EnableControl(form_, Id(U::OkButton), true);
  platform::DrainFormEvents(form_);
  for (;;) {
    const platform::FormEvent event = platform::WaitForFormEvent(form_);
    // Closing the window counts as Ready, and a form that is already gone must end the loop too,
    // since no click could come from it.
    if (event.kind == platform::FormEventKind::Gone ||
        event.kind == platform::FormEventKind::CloseRequest ||
        (event.kind == platform::FormEventKind::Click && event.control == Id(U::OkButton)))
      return;
  }
}

void UninstallerWindow::Close() {
  if (form_ != nullptr) platform::CloseForm(form_);
  // Clearing the pointer makes a second Close do nothing.
  form_ = nullptr;
}

}  // namespace quorvel
