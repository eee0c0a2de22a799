// Wizard user interface: the 71 texts of a language file, one row each in
// the order of the file's groups, with the built-in English default.
// "{Titel}" and "{Version}" in a default stand for the description's values
// at load time. The installer loads its texts by these rows; the builder's
// check finds missing and misspelt keys of a language file by them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quorvel {

// The groups of the rows, in their order; a row names its group by number,
// which spares the table a pointer (and its relocation) in every row.
enum class TextGroup : uint8_t {
  Install, Page01, Page02, Page03, Page04, Page05, Requester, FileVersion, Buttons, Uninstaller,
};
inline constexpr const char* kTextGroupNames[] = {
    "Install", "Page01", "Page02", "Page03", "Page04", "Page05",
    "Requester", "FileVersion", "Buttons", "Uninstaller",
};

struct TextRow {
  TextGroup groupNumber;
  bool barIsLineBreak;  // every "|" becomes a line feed at load
  const char* key;
  const char* defaultText;
  constexpr const char* group() const { return kTextGroupNames[size_t(groupNumber)]; }
};

inline constexpr TextRow kTextRows[] = {
    {TextGroup::Install, false, "Window", "Install '{Titel}'"},
    {TextGroup::Install, false, "Msg0", "Required disk space:"},
    {TextGroup::Install, false, "Msg1", "Copy Program Files"},
    {TextGroup::Install, false, "Msg2", "Create Desktop Icon"},
    {TextGroup::Install, false, "Msg3", "Create Startmenu Shortcuts"},
    {TextGroup::Install, false, "Msg4", "Program will start right after Quorvel has been closed"},
    {TextGroup::Install, false, "Msg5", "Create Uninstaller Entry"},
    {TextGroup::Install, false, "Msg6", "Create additional Links"},
    {TextGroup::Install, false, "Ready", "Completed"},
    {TextGroup::Install, false, "Help", "Help"},
    {TextGroup::Install, false, "Homepage", "Homepage"},
    {TextGroup::Install, false, "Uninstall", "Uninstall"},

    {TextGroup::Page01, true, "Titel", "Welcome to the installation of|'{Titel}'"},
    {TextGroup::Page01, false, "Msg1", "Quorvel will now install '{Titel}' version {Version} on your computer."},
    {TextGroup::Page01, false, "Msg2", "Click 'Next' to continue installation."},
    {TextGroup::Page01, false, "Msg3", "Please close all other applications before continuing."},
    // The welcome page's copyright note: a product that gives none shows none.
    {TextGroup::Page01, false, "CopyRight", ""},

    {TextGroup::Page02, false, "Titel", "Licence Agreement"},
    {TextGroup::Page02, false, "Msg", "Please read the following information before continuing."},
    {TextGroup::Page02, false, "AcceptYes", "I accept the agreement"},
    {TextGroup::Page02, false, "AcceptNo", "I do not accept the agreement"},

    {TextGroup::Page03, false, "Titel", "Setup Settings"},
    {TextGroup::Page03, false, "Msg", "Installation Directory, StartMenu Folder and Desktop Icon"},
    {TextGroup::Page03, false, "ProgDir", "Install program in this directory:"},
    {TextGroup::Page03, false, "MenuDir", "StartMenu folder for Program Shortcuts:"},
    {TextGroup::Page03, false, "NoStartMenu", "Create no startmenu entry."},
    {TextGroup::Page03, false, "DesktopIcon", "Create a desktop icon"},

    {TextGroup::Page04, false, "Titel", "Information"},
    {TextGroup::Page04, false, "Msg", "A short description of the program"},

    {TextGroup::Page05, true, "Titel1", "Installation of|'{Titel}'"},
    {TextGroup::Page05, false, "Titel2", "Installation finished"},
    {TextGroup::Page05, false, "Msg", "Click 'Install' to start installation!"},
    {TextGroup::Page05, false, "Install", "Install Program '{Titel}'"},
    {TextGroup::Page05, false, "RunProg", "Start program after closing Quorvel."},
    {TextGroup::Page05, false, "Ready", "Installation completed"},

    {TextGroup::Requester, false, "RQ1_Titel", "Select Start Menu Folder"},
    {TextGroup::Requester, false, "RQ1_Msg", "No valid start menu folder."},
    {TextGroup::Requester, false, "RQ2_Titel", "Please select a directory"},
    {TextGroup::Requester, false, "RQ3_Titel", "Select Directory"},
    {TextGroup::Requester, false, "RQ4_Titel", "Quorvel - Warning"},
    {TextGroup::Requester, false, "RQ4_Msg", "Close Program '{Titel}' first!"},
    {TextGroup::Requester, false, "RQ4_Msg2", "Then press OK!"},
    {TextGroup::Requester, false, "RQ5_Titel", "Associate File Extension"},
    {TextGroup::Requester, false, "RQ5_Msg", "Associate File Extension '$Extension' with the program?"},

    {TextGroup::FileVersion, false, "Window", "Copy File"},
    {TextGroup::FileVersion, false, "FrameOld", "Current File Version"},
    {TextGroup::FileVersion, false, "FrameNew", "New File Version"},
    {TextGroup::FileVersion, false, "Msg", "Replace the current file with this file version?"},
    {TextGroup::FileVersion, false, "Version", "Version:"},
    {TextGroup::FileVersion, false, "Lang", "Language:"},
    {TextGroup::FileVersion, false, "Desc", "Description:"},
    {TextGroup::FileVersion, false, "NotAvailable", "--- not available ---"},

    {TextGroup::Buttons, false, "Next", "Next"},
    {TextGroup::Buttons, false, "Back", "Back"},
    {TextGroup::Buttons, false, "Apply", "Apply"},
    {TextGroup::Buttons, false, "Cancel", "Cancel"},
    {TextGroup::Buttons, false, "Change", "Change"},
    {TextGroup::Buttons, false, "Install", "Install"},
    {TextGroup::Buttons, false, "Finish", "Exit"},
    {TextGroup::Buttons, false, "Yes", "Yes"},
    {TextGroup::Buttons, false, "No", "No"},

    {TextGroup::Uninstaller, false, "Titel", "uninstall Program"},
    {TextGroup::Uninstaller, false, "Msg", "Program files And registry entries will be removed."},
    {TextGroup::Uninstaller, false, "Version", "Version"},
    {TextGroup::Uninstaller, false, "UninstInfo", "Remove the following Program from your computer:"},
    {TextGroup::Uninstaller, false, "DelAll", "Delete all(!) files in the directory (including user files)."},
    {TextGroup::Uninstaller, false, "Error", "Uninstalling Program Not possible."},
    {TextGroup::Uninstaller, false, "Status", "Uninstalling completed."},
    {TextGroup::Uninstaller, false, "OK", "OK"},
    {TextGroup::Uninstaller, false, "Cancel", "Cancel"},
    {TextGroup::Uninstaller, false, "Ready", "Ready"},
};

// Works because kTextRows is a true array here; through a pointer the division would not give the
// number of rows.
inline constexpr size_t kTextCount = sizeof(kTextRows) / sizeof(kTextRows[0]);
// Adding or removing a row stops the build until this number is changed as well. It checks the
// count only, not the order or the spelling of keys.
static_assert(kTextCount == 71, "the text table holds 71 texts");

}  // namespace quorvel
