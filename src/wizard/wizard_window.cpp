// Wizard user interface: the wizard window's control table (kinds,
// parents, places, fonts, texts, colours, visibility at the start), its
// building in creation order, and the role-based operations on it.
#include "wizard/wizard_window.h"

#include <vector>

#include "text/joined_text.h"
#include "wizard/text_table.h"
#include "wizard/wizard_fonts.h"

namespace quorvel {

namespace {

using platform::ControlKind;
using W = WizardControl;

// Keeps the wizard's single window in theWindow and builds it from kRows, one row for each
// control. The operations further down turn a role into its id and pass it on with theWindow,
// without checking that a window exists, so BuildWizardWindow has to succeed first. Events travel
// the other way, from id back to role. Images handed to SetImage are collected in shownImages and
// released when they are replaced or when CloseWizardWindow runs.
constexpr int kDefaultFont = 0;

constexpr int kClientWidth = 480;
// The pages end at 300 (header pages start at 50 and are 250 high), which leaves 35 for the
// separator line, the link and the buttons.
constexpr int kClientHeight = 335;

struct Row {
  W control;
  ControlKind kind;
  W parent;  // the window itself when equal to the control
  platform::Rect rect;
  uint8_t font;  // 0: default GUI font, n: Fn
  bool white;
  // A hidden page takes its children out of sight with it, so they need no flag of their own.
  // RunProgramCheckbox and ProgressBar have one because both sit at 10,245 on the final page and
  // must not appear together when that page is shown. The same goes for ExitButton, which shares
  // its place with CancelButton.
  bool hiddenAtStart;
};

// In creation order, which is the Tab order. The header icon is white like
// its band, so that the free corners of an icon show the band's white. The
// separator line comes last, added by the flow.
const Row kRows[] = {
    {W::WelcomePage, ControlKind::Panel, W::WelcomePage, {130, 0, 350, 300}, 0, true, false},
    {W::WelcomeTitle, ControlKind::CentredText, W::WelcomePage, {10, 10, 330, 60}, 5, true, false},
    {W::WelcomeText, ControlKind::Text, W::WelcomePage, {10, 80, 330, 120}, 3, true, false},
    {W::CopyrightNote, ControlKind::Text, W::WelcomePage, {10, 245, 330, 45}, 3, true, false},
    {W::SideImage, ControlKind::Image, W::SideImage, {0, 0, 130, 300}, 0, false, false},
    {W::HeaderBand, ControlKind::Panel, W::HeaderBand, {0, 0, 480, 48}, 0, true, true},
    {W::HeaderTitle, ControlKind::Text, W::HeaderBand, {10, 10, 415, 15}, 2, true, false},
    {W::HeaderMessage, ControlKind::Text, W::HeaderBand, {20, 25, 405, 15}, 1, true, false},
    {W::HeaderIcon, ControlKind::Image, W::HeaderBand, {440, 9, 32, 32}, 0, true, false},
    {W::LicencePage, ControlKind::SunkenPanel, W::LicencePage, {0, 50, 480, 250}, 0, false, true},
    {W::LicenceEditor, ControlKind::RichText, W::LicencePage, {10, 10, 455, 190}, 0, false, false},
    {W::AcceptOption, ControlKind::RadioButton, W::LicencePage, {10, 208, 455, 15}, 3, false, false},
    {W::DeclineOption, ControlKind::RadioButton, W::LicencePage, {10, 227, 455, 15}, 3, false, false},
    {W::SettingsPage, ControlKind::SunkenPanel, W::SettingsPage, {0, 50, 480, 250}, 0, false, true},
    {W::FolderLabel, ControlKind::Text, W::SettingsPage, {10, 30, 375, 15}, 4, false, false},
    {W::InstallFolderField, ControlKind::Edit, W::SettingsPage, {10, 55, 300, 20}, 0, false, false},
    {W::FolderChangeButton, ControlKind::PushButton, W::SettingsPage, {315, 55, 65, 20}, 0, false, false},
    {W::StartMenuLabel, ControlKind::Text, W::SettingsPage, {10, 115, 375, 15}, 4, false, false},
    {W::StartMenuField, ControlKind::Edit, W::SettingsPage, {10, 140, 175, 20}, 0, false, false},
    {W::StartMenuChangeButton, ControlKind::PushButton, W::SettingsPage, {190, 140, 65, 20}, 0, false, false},
    {W::NoStartMenuCheckbox, ControlKind::CheckBox, W::SettingsPage, {10, 165, 370, 15}, 1, false, false},
    {W::DesktopIconCheckbox, ControlKind::CheckBox, W::SettingsPage, {10, 225, 370, 15}, 3, false, false},
    {W::InformationPage, ControlKind::SunkenPanel, W::InformationPage, {0, 50, 480, 250}, 0, false, true},
    {W::ReadmeEditor, ControlKind::RichText, W::InformationPage, {10, 10, 455, 225}, 0, false, false},
    {W::FinalPage, ControlKind::Panel, W::FinalPage, {130, 0, 350, 300}, 0, true, true},
    {W::FinalTitle, ControlKind::CentredText, W::FinalPage, {10, 15, 330, 50}, 5, true, false},
    {W::FinalHint, ControlKind::CentredText, W::FinalPage, {10, 260, 330, 40}, 3, true, false},
    {W::StatusLabel, ControlKind::Text, W::FinalPage, {10, 75, 330, 15}, 4, true, false},
    {W::RunProgramCheckbox, ControlKind::CheckBox, W::FinalPage, {10, 245, 330, 15}, 3, false, true},
    {W::ProgressList, ControlKind::ListBox, W::FinalPage, {10, 100, 330, 130}, 0, false, false},
    {W::ProgressBar, ControlKind::ProgressBar, W::FinalPage, {10, 245, 330, 20}, 0, false, true},
    {W::WebLink, ControlKind::Link, W::WebLink, {10, 310, 240, 15}, 2, false, false},
    {W::BackButton, ControlKind::PushButton, W::BackButton, {250, 307, 65, 22}, 0, false, true},
    {W::NextButton, ControlKind::PushButton, W::NextButton, {320, 307, 65, 22}, 0, false, false},
    {W::InstallButton, ControlKind::PushButton, W::InstallButton, {325, 307, 80, 22}, 6, false, true},
    {W::CancelButton, ControlKind::PushButton, W::CancelButton, {415, 307, 60, 22}, 0, false, false},
    {W::ExitButton, ControlKind::PushButton, W::ExitButton, {415, 307, 60, 22}, 0, false, true},
};

// Gives the text a control is created with. Pages, images, edit fields, editors, the progress
// controls and the link fall to the default and start empty.
std::string InitialText(W control) {
  switch (control) {
    case W::WelcomeTitle: return GetText("Page01", "Titel");
    case W::WelcomeText:
      // The three messages share one text control, so empty lines set them apart as paragraphs.
      return GetText("Page01", "Msg1") + "\n\n" + GetText("Page01", "Msg2") + "\n\n" +
             GetText("Page01", "Msg3");
    case W::CopyrightNote: return GetText("Page01", "CopyRight");
    case W::HeaderTitle: return GetText("Page02", "Titel");
    case W::HeaderMessage: return GetText("Page02", "Msg");
    case W::AcceptOption: return GetText("Page02", "AcceptYes");
    case W::DeclineOption: return GetText("Page02", "AcceptNo");
    case W::FolderLabel: return GetText("Page03", "ProgDir");
    case W::FolderChangeButton:
    case W::StartMenuChangeButton: return GetText("Buttons", "Change");
    case W::StartMenuLabel: return GetText("Page03", "MenuDir");
    case W::NoStartMenuCheckbox: return GetText("Page03", "NoStartMenu");
    case W::DesktopIconCheckbox: return GetText("Page03", "DesktopIcon");
    case W::FinalTitle: return GetText("Page05", "Titel1");
    case W::FinalHint: return GetText("Page05", "Msg");
    case W::StatusLabel: return GetText("Page05", "Install");
    case W::RunProgramCheckbox: return GetText("Page05", "RunProg");
    // The arrows of Back and Next are added here and are not part of the table's texts: "Back"
    // becomes "< Back".
    case W::BackButton: return "< " + GetText("Buttons", "Back");
    case W::NextButton: return GetText("Buttons", "Next") + " >";
    case W::InstallButton: return GetText("Buttons", "Install");
    case W::CancelButton: return GetText("Buttons", "Cancel");
    case W::ExitButton: return GetText("Buttons", "Finish");
    default: return "";
  }
}

// Set by BuildWizardWindow, to nullptr when creation fails, and cleared by CloseWizardWindow. The
// version dialog also reads it, through WizardWindow, to find the window it has to disable.
platform::FormHandle theWindow = nullptr;

// Image controls show an image without owning it: the window keeps the
// images it was given and releases them once it is gone.
struct ShownImage {
  W control;
  platform::Image image;
};
// Holds at most one entry for each control, since SetImage overwrites an existing one.
std::vector<ShownImage> shownImages;

int Id(W control) { return ControlId(control); }

}  // namespace

// Works in two passes, first creating the controls and then hiding those that start hidden, and
// shows the form only after both, so the other pages do not flash up at the start.
platform::FormHandle BuildWizardWindow(const std::string& title) {
  const platform::FormSpec form = {" " + title, kClientWidth, kClientHeight, false,
                                   kWizardFonts, kWizardFontCount,
                                   nullptr};
  theWindow = platform::CreateForm(form);
  if (theWindow == nullptr) return nullptr;
  for (const Row& row : kRows) {
    platform::ControlSpec spec;
    spec.id = Id(row.control);
    spec.kind = row.kind;
    // Rows that name themselves as parent lie directly on the window, which is parent 0. For the
    // others the parent's row must come earlier in kRows, so that it exists when the child is
    // added: WelcomeTitle, 102, goes into WelcomePage, 101.
    spec.parent = row.parent == row.control ? 0 : Id(row.parent);
    spec.rect = row.rect;
    spec.font = row.font;
    spec.text = InitialText(row.control);
    spec.white = row.white;
    // The radio button group begins at AcceptOption; DeclineOption follows without the flag and so
    // belongs to the same group, where choosing one clears the other.
    spec.startsGroup = row.control == W::AcceptOption;
    // Check boxes do not take the panel's white: the window answers for it.
    spec.colourRegistered = row.control == W::RunProgramCheckbox;
    platform::AddControl(theWindow, spec);
  }
  for (const Row& row : kRows) {
    if (row.hiddenAtStart) platform::ShowControl(theWindow, Id(row.control), false);
  }
  platform::ShowForm(theWindow);
  return theWindow;
}

// Needs the window to exist. The line gets id 138, right after ExitButton with 137, the last row
// of the table.
void AddSeparatorLine() {
  platform::ControlSpec line;
  line.id = Id(W::SeparatorLine);
  line.kind = ControlKind::EtchedLine;
  line.parent = 0;
  // Starts where the pages end, at 300, and is 2 high, clear of the buttons at 307. At 483 it is
  // wider than the client area of 480, so it runs through to the right edge.
  line.rect = {0, 300, 483, 2};
  line.font = kDefaultFont;
  platform::AddControl(theWindow, line);
}

platform::FormHandle WizardWindow() { return theWindow; }

// Closes the window before releasing the images, because its controls show them until then. Both
// the pointer and the list are emptied, so a second call does nothing, and a call without a window
// is allowed.
void CloseWizardWindow() {
  if (theWindow != nullptr) platform::CloseForm(theWindow);
  theWindow = nullptr;
  for (const ShownImage& shown : shownImages) platform::ReleaseImage(shown.image);
  shownImages.clear();
}

void Show(W control, bool shown) { platform::ShowControl(theWindow, Id(control), shown); }
void Enable(W control, bool enabled) { platform::EnableControl(theWindow, Id(control), enabled); }
void SetText(W control, const std::string& text) {
  platform::SetControlText(theWindow, Id(control), text);
}
std::string TextOf(W control) { return platform::ControlText(theWindow, Id(control)); }
bool IsChecked(W control) { return platform::IsControlChecked(theWindow, Id(control)); }
void SetChecked(W control, bool checked) {
  platform::SetControlChecked(theWindow, Id(control), checked);
}
void AddProgressLine(const std::string& text) {
  // Index -1 means the end of the list, as in the Windows list box message for inserting.
  platform::InsertListLine(theWindow, Id(W::ProgressList), -1, text);
}
void ReplaceProgressLine(int index, const std::string& text) {
  platform::ReplaceListLine(theWindow, Id(W::ProgressList), index, text);
}
void SetProgressMaximum(uint64_t maximum) {
  platform::SetProgressMaximum(theWindow, Id(W::ProgressBar), maximum);
}
// The position counts in the same unit as the maximum set before; neither is scaled here.
void SetProgressPosition(uint64_t position) {
  platform::SetProgressPosition(theWindow, Id(W::ProgressBar), position);
}
void SetImage(W control, const platform::Image& image) {
  // An empty image changes nothing: the control keeps showing the one it has, which stays owned
  // here.
  if (image.Empty()) return;
  // The control gets the new image before the old one is released, so it is not left showing a
  // released image.
  platform::SetControlImage(theWindow, Id(control), image);
  for (ShownImage& shown : shownImages) {
    if (shown.control == control) {
      platform::ReleaseImage(shown.image);
      shown.image = image;
      return;
    }
  }
  // Reached only for a control's first image; later ones replace the entry in the loop above.
  shownImages.push_back(ShownImage{control, image});
}
bool EditorIsEmpty(W editor) { return platform::RichTextIsEmpty(theWindow, Id(editor)); }

WizardEvent WaitForWizardEvent() {
  const platform::FormEvent event = platform::WaitForFormEvent(theWindow);
  // Reverses ControlId, so a click with id 134 arrives as NextButton. WizardControl has int as its
  // fixed underlying type, which keeps the cast defined even for a number that matches no role.
  return WizardEvent{event.kind, static_cast<W>(event.control)};
}

void DrainWizardEvents() { platform::DrainFormEvents(theWindow); }

}  // namespace quorvel
