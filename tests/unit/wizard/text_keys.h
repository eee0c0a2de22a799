// Wizard tests: every group/key pair of the text table, in language-file
// order, written out independently of the table so that a lost or merged
// row shows up.
#pragma once

namespace quorvel::test {

// Pairs a text's group with its key and lists the pairs as constant data for tests to walk
// through. A text is identified by both parts together, since a key alone repeats: "Msg" stands
// under Page02, Page03 and Uninstaller, among others, and "Install" is a group as well as a key of
// Page05 and Buttons. The members point at string literals, so entries can be copied freely and
// nothing has to be released.
struct TextKey {
  const char* group;
  const char* key;
};

// Being inline, the array is one object however many test files include it. Its length follows
// from the rows, so a new text needs its row here too, at its language-file position. No pair
// occurs twice.
inline constexpr TextKey kAllTextKeys[] = {
    {"Install", "Window"}, {"Install", "Msg0"}, {"Install", "Msg1"}, {"Install", "Msg2"},
    {"Install", "Msg3"}, {"Install", "Msg4"}, {"Install", "Msg5"}, {"Install", "Msg6"},
    {"Install", "Ready"}, {"Install", "Help"}, {"Install", "Homepage"}, {"Install", "Uninstall"},
    {"Page01", "Titel"}, {"Page01", "Msg1"}, {"Page01", "Msg2"}, {"Page01", "Msg3"},
    {"Page01", "CopyRight"},
    {"Page02", "Titel"}, {"Page02", "Msg"}, {"Page02", "AcceptYes"}, {"Page02", "AcceptNo"},
    {"Page03", "Titel"}, {"Page03", "Msg"}, {"Page03", "ProgDir"}, {"Page03", "MenuDir"},
    {"Page03", "NoStartMenu"}, {"Page03", "DesktopIcon"},
    {"Page04", "Titel"}, {"Page04", "Msg"},
    {"Page05", "Titel1"}, {"Page05", "Titel2"}, {"Page05", "Msg"}, {"Page05", "Install"},
    {"Page05", "RunProg"}, {"Page05", "Ready"},
    {"Requester", "RQ1_Titel"}, {"Requester", "RQ1_Msg"}, {"Requester", "RQ2_Titel"},
    {"Requester", "RQ3_Titel"}, {"Requester", "RQ4_Titel"}, {"Requester", "RQ4_Msg"},
    {"Requester", "RQ4_Msg2"}, {"Requester", "RQ5_Titel"}, {"Requester", "RQ5_Msg"},
    {"FileVersion", "Window"}, {"FileVersion", "FrameOld"}, {"FileVersion", "FrameNew"},
    {"FileVersion", "Msg"}, {"FileVersion", "Version"}, {"FileVersion", "Lang"},
    {"FileVersion", "Desc"}, {"FileVersion", "NotAvailable"},
    {"Buttons", "Next"}, {"Buttons", "Back"}, {"Buttons", "Apply"}, {"Buttons", "Cancel"},
    {"Buttons", "Change"}, {"Buttons", "Install"}, {"Buttons", "Finish"}, {"Buttons", "Yes"},
    {"Buttons", "No"},
    {"Uninstaller", "Titel"}, {"Uninstaller", "Msg"}, {"Uninstaller", "Version"},
    {"Uninstaller", "UninstInfo"}, {"Uninstaller", "DelAll"}, {"Uninstaller", "Error"},
    {"Uninstaller", "Status"}, {"Uninstaller", "OK"}, {"Uninstaller", "Cancel"},
    {"Uninstaller", "Ready"},
};

}  // namespace quorvel::test
