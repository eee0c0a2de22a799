// Wizard user interface: the one wizard window of the run, built from its
// control table, and the operations on its controls by role that the
// wizard flow and the installation use.
#pragma once
#include <cstdint>
#include <string>

#include "platform/form.h"
#include "platform/pictures.h"
#include "wizard/wizard_controls.h"

namespace quorvel {

// Builds the window (caption " " + title) with every control, shows it and
// returns it; nullptr, with nothing shown, when the window cannot be made.
platform::FormHandle BuildWizardWindow(const std::string& title);
// The separator line, which the flow adds once the window is up.
void AddSeparatorLine();
// The window built, or nullptr.
platform::FormHandle WizardWindow();
void CloseWizardWindow();

void Show(WizardControl control, bool shown);
void Enable(WizardControl control, bool enabled);
void SetText(WizardControl control, const std::string& text);
std::string TextOf(WizardControl control);
bool IsChecked(WizardControl control);
void SetChecked(WizardControl control, bool checked);
// Progress list lines: appended, or replaced at a 0-based index.
void AddProgressLine(const std::string& text);
void ReplaceProgressLine(int index, const std::string& text);
void SetProgressMaximum(uint64_t maximum);
void SetProgressPosition(uint64_t position);
// The window takes the image over: it is released when the window closes
// (or when the control gets another).
void SetImage(WizardControl control, const platform::Image& image);
bool EditorIsEmpty(WizardControl editor);

struct WizardEvent {
  platform::FormEventKind kind;
  WizardControl control;  // for clicks and lost focus
};
WizardEvent WaitForWizardEvent();
// Repaints the window and swallows what the user did meanwhile.
void DrainWizardEvents();

}  // namespace quorvel
