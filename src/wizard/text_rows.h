// Wizard user interface: the 71 texts of a language file, one row each in
// the order of the file's groups, with the built-in English default.
// "{Titel}" and "{Version}" in a default stand for the description's values
// at load time. The installer loads its texts by these rows; the builder's
// check finds missing and misspelt keys of a language file by them.
#pragma once
#include <cstddef>

namespace quorvel {

// Supplies the fixed rows from which the text table is filled and searched. A row's position is
// its identity: LoadTexts and ResetTexts walk the rows by index and store each result at the same
// index of a parallel array, which GetText reads back after matching group and key. Nothing here
// changes at run time; placeholders are replaced in a copy of the default while the table is being
// filled. The row count also sets the size of those arrays, so the table and its count must stay
// together.
struct TextRow {
  // Compared as a whole string, letter case included. LoadTexts selects an INI group only when
  // this differs from the row before, so neighbouring rows share one selection.
  const char* group;
  // Needs to be unique within its group: GetText returns the first match, so a second row with the
  // same key could not be reached.
  const char* key;
  // Must not be null, because DefaultText reads it up to its terminating zero; "" is fine and
  // yields an empty text. Placeholders are replaced only here, not in a text read from the
  // language file.
  const char* defaultText;
  // Applies to a language file's text as well as to the default, and after the placeholders are
  // filled in, so a "|" within the title breaks the line too.
  bool barIsLineBreak;  // every "|" becomes a line feed at load
};

// Keep the rows of a group together. GetText stops after the first span bearing the group's name,
// so a row added to "Page01" further down, behind another group, would load but be looked up as an
// empty text.
inline constexpr TextRow kTextRows[] = {
    {"Install", "Window", "Install '{Titel}'", false},
    {"Install", "Msg0", "Required disk space:", false},
    {"Install", "Msg1", "Copy Program Files", false},
    {"Install", "Msg2", "Create Desktop Icon", false},
    {"Install", "Msg3", "Create Startmenu Shortcuts", false},
    {"Install", "Msg4", "Program will start right after Quorvel has been closed", false},
    {"Install", "Msg5", "Create Uninstaller Entry", false},
    {"Install", "Msg6", "Create additional Links", false},
    {"Install", "Ready", "Completed", false},
    {"Install", "Help", "Help", false},
    {"Install", "Homepage", "Homepage", false},
    {"Install", "Uninstall", "Uninstall", false},

    {"Page01", "Titel", "Welcome to the installation of|'{Titel}'", true},
    {"Page01", "Msg1", "Quorvel will now install '{Titel}' version {Version} on your computer.", false},
    {"Page01", "Msg2", "Click 'Next' to continue installation.", false},
    {"Page01", "Msg3", "Please close all other applications before continuing.", false},
    // The welcome page's copyright note: a product that gives none shows none.
    {"Page01", "CopyRight", "", false},

    {"Page02", "Titel", "Licence Agreement", false},
    {"Page02", "Msg", "Please read the following information before continuing.", false},
    {"Page02", "AcceptYes", "I accept the agreement", false},
    {"Page02", "AcceptNo", "I do not accept the agreement", false},

    {"Page03", "Titel", "Setup Settings", false},
    {"Page03", "Msg", "Installation Directory, StartMenu Folder and Desktop Icon", false},
    {"Page03", "ProgDir", "Install program in this directory:", false},
    {"Page03", "MenuDir", "StartMenu folder for Program Shortcuts:", false},
    {"Page03", "NoStartMenu", "Create no startmenu entry.", false},
    {"Page03", "DesktopIcon", "Create a desktop icon", false},

    {"Page04", "Titel", "Information", false},
    {"Page04", "Msg", "A short description of the program", false},

    {"Page05", "Titel1", "Installation of|'{Titel}'", true},
    {"Page05", "Titel2", "Installation finished", false},
    {"Page05", "Msg", "Click 'Install' to start installation!", false},
    {"Page05", "Install", "Install Program '{Titel}'", false},
    {"Page05", "RunProg", "Start program after closing Quorvel.", false},
    {"Page05", "Ready", "Installation completed", false},

    {"Requester", "RQ1_Titel", "Select Start Menu Folder", false},
    {"Requester", "RQ1_Msg", "No valid start menu folder.", false},
    {"Requester", "RQ2_Titel", "Please select a directory", false},
    {"Requester", "RQ3_Titel", "Select Directory", false},
    {"Requester", "RQ4_Titel", "Quorvel - Warning", false},
    {"Requester", "RQ4_Msg", "Close Program '{Titel}' first!", false},
    {"Requester", "RQ4_Msg2", "Then press OK!", false},
    {"Requester", "RQ5_Titel", "Associate File Extension", false},
    {"Requester", "RQ5_Msg", "Associate File Extension '$Extension' with the program?", false},

    {"FileVersion", "Window", "Copy File", false},
    {"FileVersion", "FrameOld", "Current File Version", false},
    {"FileVersion", "FrameNew", "New File Version", false},
    {"FileVersion", "Msg", "Replace the current file with this file version?", false},
    {"FileVersion", "Version", "Version:", false},
    {"FileVersion", "Lang", "Language:", false},
    {"FileVersion", "Desc", "Description:", false},
    {"FileVersion", "NotAvailable", "--- not available ---", false},

    {"Buttons", "Next", "Next", false},
    {"Buttons", "Back", "Back", false},
    {"Buttons", "Apply", "Apply", false},
    {"Buttons", "Cancel", "Cancel", false},
    {"Buttons", "Change", "Change", false},
    {"Buttons", "Install", "Install", false},
    {"Buttons", "Finish", "Exit", false},
    {"Buttons", "Yes", "Yes", false},
    {"Buttons", "No", "No", false},

    {"Uninstaller", "Titel", "uninstall Program", false},
    {"Uninstaller", "Msg", "Program files And registry entries will be removed.", false},
    {"Uninstaller", "Version", "Version", false},
    {"Uninstaller", "UninstInfo", "Remove the following Program from your computer:", false},
    {"Uninstaller", "DelAll", "Delete all(!) files in the directory (including user files).", false},
    {"Uninstaller", "Error", "Uninstalling Program Not possible.", false},
    {"Uninstaller", "Status", "Uninstalling completed.", false},
    {"Uninstaller", "OK", "OK", false},
    {"Uninstaller", "Cancel", "Cancel", false},
    {"Uninstaller", "Ready", "Ready", false},
};

// Works because kTextRows is a true array here; through a pointer the division would not give the
// number of rows.
inline constexpr size_t kTextCount = sizeof(kTextRows) / sizeof(kTextRows[0]);
// Adding or removing a row stops the build until this number is changed as well. It checks the
// count only, not the order or the spelling of keys.
static_assert(kTextCount == 71, "the text table holds 71 texts");

}  // namespace quorvel
