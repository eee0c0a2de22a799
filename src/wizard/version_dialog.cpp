// Wizard user interface: the file version dialog, built on the form layer
// from its table of controls; its own wait for events, with the wizard
// window disabled meanwhile.
#include "wizard/version_dialog.h"

#include <cstdint>

#include "text/decimal_text.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/system.h"
#include "text/joined_text.h"
#include "wizard/text_table.h"
#include "wizard/wizard_window.h"

namespace quorvel {

namespace {

using platform::ControlKind;

// Asks whether a copy may replace an existing file and blocks until there is an answer.
// AskToReplaceFile reads both version records, has the form built from kControls, disables the
// wizard, fills in the value rows and then loops on the form's events. The table holds no control
// ids: building and filling each count up from kVersionDialogFirstId over the same rows, so the
// row order alone ties a row to its id.
constexpr platform::FontSpec kQuestionFont = {"Arial", 8, true};

enum class Value : uint8_t { None, CurrentVersion, CurrentLanguage, CurrentDescription, NewVersion,
                   NewLanguage, NewDescription };

struct DialogControl {
  ControlKind kind;
  platform::Rect rect;
  const char* group;  // the text's place in the table; nullptr for a value
  const char* key;
  Value value;
  uint8_t font;
};

// A row's place fixes its id: row 0 is 301, Yes in row 15 is 316 and No in row 16 is 317. A row
// inserted before the buttons shifts both, and the constants in the header must move with them or
// WaitForAnswer no longer recognises the clicks.
constexpr DialogControl kControls[] = {
    {ControlKind::GroupBox, {10, 5, 320, 85}, "FileVersion", "FrameOld", Value::None, 0},
    {ControlKind::RightText, {20, 25, 80, 15}, "FileVersion", "Version", Value::None, 0},
    {ControlKind::RightText, {20, 45, 80, 15}, "FileVersion", "Lang", Value::None, 0},
    {ControlKind::RightText, {20, 65, 80, 15}, "FileVersion", "Desc", Value::None, 0},
    {ControlKind::Text, {105, 25, 215, 15}, nullptr, nullptr, Value::CurrentVersion, 0},
    {ControlKind::Text, {105, 45, 215, 15}, nullptr, nullptr, Value::CurrentLanguage, 0},
    {ControlKind::Text, {105, 65, 215, 15}, nullptr, nullptr, Value::CurrentDescription, 0},
    {ControlKind::Text, {10, 100, 320, 15}, "FileVersion", "Msg", Value::None, 1},
    {ControlKind::GroupBox, {10, 120, 320, 85}, "FileVersion", "FrameNew", Value::None, 0},
    {ControlKind::RightText, {20, 140, 80, 15}, "FileVersion", "Version", Value::None, 0},
    {ControlKind::RightText, {20, 160, 80, 15}, "FileVersion", "Lang", Value::None, 0},
    {ControlKind::RightText, {20, 180, 80, 15}, "FileVersion", "Desc", Value::None, 0},
    {ControlKind::Text, {105, 140, 215, 15}, nullptr, nullptr, Value::NewVersion, 0},
    {ControlKind::Text, {105, 160, 215, 15}, nullptr, nullptr, Value::NewLanguage, 0},
    {ControlKind::Text, {105, 180, 215, 15}, nullptr, nullptr, Value::NewDescription, 0},
    {ControlKind::PushButton, {100, 210, 60, 20}, "Buttons", "Yes", Value::None, 0},
    {ControlKind::PushButton, {180, 210, 60, 20}, "Buttons", "No", Value::None, 0},
};

// The paths stay beside the records because a record without a version falls back to the file's
// creation time.
struct Sides {
  VersionRecord current, incoming;
  std::string currentPath, incomingPath;
};

std::string OrNotAvailable(const std::string& text) {
  return text.empty() ? GetText("FileVersion", "NotAvailable") : text;
}

std::string ValueText(Value value, const Sides& sides) {
  switch (value) {
    case Value::CurrentVersion: return VersionOrCreationTime(sides.current, sides.currentPath);
    case Value::CurrentLanguage: return OrNotAvailable(sides.current.language);
    case Value::CurrentDescription: return OrNotAvailable(sides.current.description);
    case Value::NewVersion: return VersionOrCreationTime(sides.incoming, sides.incomingPath);
    case Value::NewLanguage: return OrNotAvailable(sides.incoming.language);
    case Value::NewDescription: return OrNotAvailable(sides.incoming.description);
    case Value::None: break;
  }
  return "";
}

// A path without a backslash is returned whole; "C:\data\a.txt" gives "a.txt".
std::string FileNameAfterBackslash(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates the form without showing it; the value rows stay blank until AskToReplaceFile fills
// them.
platform::FormHandle BuildDialog(const std::string& source) {
  const platform::FormSpec spec{
      " " + GetText("FileVersion", "Window") + "  '" + FileNameAfterBackslash(source) + "'",
      340, 236, false, &kQuestionFont, 1, WizardWindow()};
  platform::FormHandle dialog = platform::CreateForm(spec);
  if (dialog == nullptr) return nullptr;
  int id = kVersionDialogFirstId;
  for (const DialogControl& control : kControls) {
    platform::ControlSpec controlSpec{id++, control.kind, 0, control.rect, control.font,
                                      control.group ? GetText(control.group, control.key) : ""};
    platform::AddControl(dialog, controlSpec);
  }
  return dialog;
}

bool WaitForAnswer(platform::FormHandle dialog) {
  for (;;) {
    const platform::FormEvent event = platform::WaitForFormEvent(dialog);
    // A window that has vanished can deliver no click, so this ends the loop and counts as No.
    if (event.kind == platform::FormEventKind::Gone) return false;
    if (event.kind != platform::FormEventKind::Click) continue;  // close requests included
    if (event.control == kVersionDialogYes) return true;
    if (event.control == kVersionDialogNo) return false;
  }
}

}  // namespace

std::string VersionOrCreationTime(const VersionRecord& record, const std::string& path) {
  if (!record.version.empty()) return record.version;
  uint64_t created = 0, written = 0;
  platform::CalendarTime time;
  // The conversion runs only when the times could be read, so an unset time is never formatted.
  if (!platform::GetFileTimes(path, &created, &written) ||
      !platform::LocalCalendarTime(created, &time)) {
    return "";
  }
  // Year 2004, month 3, day 9, 7:05 becomes "2004-03-09  07:05".
  return DecimalText(time.year, 4) + "-" + DecimalText(time.month, 2) + "-" +
         DecimalText(time.day, 2) + "  " + DecimalText(time.hour, 2) + ":" +
         DecimalText(time.minute, 2);
}

bool AskToReplaceFile(const std::string& source, const std::string& destination) {
  const Sides sides{ReadVersionRecord(destination), ReadVersionRecord(source), destination, source};
  platform::FormHandle dialog = BuildDialog(source);
  // The wizard is not disabled yet at this point, so there is nothing to undo.
  if (dialog == nullptr) return false;
  platform::FormHandle wizard = WizardWindow();
  if (wizard != nullptr) platform::EnableForm(wizard, false);
  int id = kVersionDialogFirstId;
  for (const DialogControl& control : kControls) {
    if (control.value != Value::None) platform::SetControlText(dialog, id, ValueText(control.value, sides));
    // Counts rows without a value too, to stay in step with BuildDialog: the first value row is
    // row 4, id 305.
    ++id;
  }
  platform::ShowForm(dialog);
  const bool replace = WaitForAnswer(dialog);
  // Comes before the close: on Windows, closing a dialog while its owner is still disabled can
  // hand activation to another program's window.
  if (wizard != nullptr) platform::EnableForm(wizard, true);
  platform::CloseForm(dialog);
  return replace;
}

}  // namespace quorvel
