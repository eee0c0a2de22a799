// Wizard user interface: the wizard's controls by role. Everything outside
// wizard/ and platform/ addresses them by these names; the numbers are the
// controls' ids (100 + the place in the creation order, which is also the
// Tab order).
#pragma once
#include <cstdint>

namespace quorvel {

enum class WizardControl : uint8_t {
  WelcomePage = 101,
  WelcomeTitle,
  WelcomeText,
  CopyrightNote,
  SideImage,
  HeaderBand,
  HeaderTitle,
  HeaderMessage,
  HeaderIcon,
  LicencePage,
  LicenceEditor,
  AcceptOption,
  DeclineOption,
  SettingsPage,
  FolderLabel,
  InstallFolderField,
  FolderChangeButton,
  StartMenuLabel,
  StartMenuField,
  StartMenuChangeButton,
  NoStartMenuCheckbox,
  DesktopIconCheckbox,
  InformationPage,
  ReadmeEditor,
  FinalPage,
  FinalTitle,
  FinalHint,
  StatusLabel,
  RunProgramCheckbox,
  ProgressList,
  ProgressBar,
  WebLink,
  BackButton,
  NextButton,
  InstallButton,
  CancelButton,
  ExitButton,
  SeparatorLine,
};

constexpr int ControlId(WizardControl control) { return static_cast<int>(control); }

}  // namespace quorvel
