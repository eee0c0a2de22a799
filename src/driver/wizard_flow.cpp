// Setup driver: the wizard flow above the wizard window's role operations.
// One event at a time; the installation runs inside the Install event.
#include "driver/wizard_flow.h"

#include <string>

#include "driver/description.h"
#include "driver/end_steps.h"
#include "driver/entry.h"
#include "driver/wizard_fields.h"
#include "driver/wizard_install.h"
#include "integration/folders.h"
#include "integration/program_runner.h"
#include "text/ascii_case.h"
#include "platform/shell.h"
#include "state/setup_state.h"
#include "text/joined_text.h"
#include "wizard/document_display.h"
#include "wizard/pictures.h"
#include "wizard/startmenu_chooser.h"
#include "wizard/text_table.h"
#include "wizard/wizard_window.h"

namespace quorvel {

namespace {

using W = WizardControl;

// State of one pass through the wizard, created in RunWizard and handed to the preparation, the
// event loop and the page changes. `page` runs from 1 (welcome) through 2 (licence), 3 (settings)
// and 4 (readme) to 5 (final page with the Install button). A handler ends the loop by setting
// loopEnded; `cancelled` is set only by the Cancel button and decides whether the end steps run
// their helper. `rurozav` holds the program that accompanies the wizard until one of the ways out
// stops it.
struct WizardRun {
  int page = 1;
  bool cancelled = false;
  bool loopEnded = false;
  ProgramHandle rurozav;
};

// Decides whether the licence and readme pages exist for this product: GoNext and GoBack both ask
// it, so a page is skipped in both directions.
bool HasText(W editor) { return !EditorIsEmpty(editor); }

void ShowHeader(const char* group) {
  SetText(W::HeaderTitle, GetText(group, "Titel"));
  SetText(W::HeaderMessage, GetText(group, "Msg"));
}

void ShowPages(std::initializer_list<W> shown, std::initializer_list<W> hidden) {
  // Hiding comes first, so the old and the new page are not visible together; a control named in
  // both lists would end up shown.
  for (W control : hidden) Show(control, false);
  for (W control : shown) Show(control, true);
}

// The first of name + ".rtf" and name + ".txt" that exists, into the editor.
void LoadFirstDocument(W editor, const std::string& name) {
  const std::string base = Setup().ExtractDir + name;
  // With both files present the .rtf wins. With neither, the editor stays empty and its page is
  // skipped.
  if (FileExists(base + ".rtf", false)) LoadDocument(editor, base + ".rtf");
  else if (FileExists(base + ".txt", false)) LoadDocument(editor, base + ".txt");
}

// A picture goes into its control only when its file is there and reads;
// otherwise the control stays empty.
void ShowPicture(W control, const std::string& path) {
  if (path.empty() || !FileExists(path, false)) return;
  SetImage(control, LoadPicture(path));
}

void Prepare(WizardRun& run) {
  SetupState& setup = Setup();
  LoadFirstDocument(W::LicenceEditor, "licence");
  // Declined is the starting answer, so Next is disabled on the licence page until the user
  // accepts.
  SetChecked(W::DeclineOption, true);
  LoadFirstDocument(W::ReadmeEditor, "readme");
  // Must run before the lines below, which fill the controls from the values it loads.
  LoadSettings();

  if (!setup.Web.empty()) SetText(W::WebLink, setup.Web);
  else Show(W::WebLink, false);
  const bool isProgram = HasExtension(setup.ProgExe, "exe");
  // StartProg later sets the tick of the run-program box, so it is cleared for a product that is
  // no .exe, and further down for one that asks for a restart.
  if (!isProgram) setup.StartProg = false;
  if (!setup.StartMenu) {
    for (W control : {W::StartMenuLabel, W::StartMenuField, W::StartMenuChangeButton,
                      W::NoStartMenuCheckbox})
      Show(control, false);
  }
  if (setup.Reboot) setup.StartProg = false;
  SetText(W::InstallFolderField, setup.ProposedDir);
  SetText(W::StartMenuField, setup.StartMenuFolder);
  SetChecked(W::DesktopIconCheckbox, setup.Desktop != 0);
  if (!isProgram) Show(W::DesktopIconCheckbox, false);
  SetText(W::StatusLabel, GetText("Install", "Msg0") + " " + setup.PrgSize);
  ShowPicture(W::SideImage, SideImageFile(setup.ExtractDir, setup.Bitmap));
  ShowPicture(W::HeaderIcon, HeaderIconFile(setup.ExtractDir));
  AddSeparatorLine();

  const std::string rurozav = setup.ExtractDir + "RurozAV.exe";
  // It runs beside the wizard from the extraction folder. When the file is missing the handle
  // keeps its default value, which the ways out still pass to StopWhileProgram.
  if (FileExists(rurozav, false))
    run.rurozav = StartProgram(rurozav, "", setup.ExtractDir, false, true).handle;
}

void ShowFinalPage() {
  ShowPages({W::FinalPage, W::SideImage, W::InstallButton}, {W::HeaderBand, W::NextButton});
}

void ShowWelcomePage() {
  ShowPages({W::WelcomePage, W::SideImage}, {W::HeaderBand, W::BackButton});
}

void GoNext(WizardRun& run) {
  // The number is raised before the switch, so each case describes the page being entered, not the
  // one being left.
  switch (++run.page) {
    case 2:
      ShowPages({W::HeaderBand, W::BackButton}, {W::WelcomePage, W::SideImage});
      if (HasText(W::LicenceEditor)) {
        Show(W::LicencePage, true);
        // Taken from the option rather than simply disabled, so a user who accepted, went back and
        // returns does not have to accept again.
        Enable(W::NextButton, IsChecked(W::AcceptOption));
        ShowHeader("Page02");
      } else {
        // The number must match the page really shown: without this the next click would enter
        // case 3 and show the settings a second time.
        run.page = 3;
        Show(W::SettingsPage, true);
        ShowHeader("Page03");
      }
      break;
    case 3:
      ShowPages({W::SettingsPage}, {W::LicencePage});
      ShowHeader("Page03");
      break;
    case 4:
      Show(W::SettingsPage, false);
      if (HasText(W::ReadmeEditor)) {
        Show(W::InformationPage, true);
        ShowHeader("Page04");
      } else {
        run.page = 5;
        ShowFinalPage();
      }
      break;
    case 5:
      Show(W::InformationPage, false);
      ShowFinalPage();
      break;
    default:
      // Holds the number at the last page; 6 would make the next Back land on 5 instead of 4.
      run.page = 5;
  }
}

void GoBack(WizardRun& run) {
  switch (--run.page) {
    case 1:
      Show(W::LicencePage, false);
      ShowWelcomePage();
      // Leaving the licence page while it is declined would otherwise keep Next disabled on the
      // welcome page, with no way forward.
      Enable(W::NextButton, true);
      break;
    case 2:
      Show(W::SettingsPage, false);
      // Next needs no update when the licence returns: the settings page behind it is reached only
      // with Next enabled.
      if (HasText(W::LicenceEditor)) {
        Show(W::LicencePage, true);
        ShowHeader("Page02");
      } else {
        run.page = 1;
        ShowWelcomePage();
      }
      break;
    case 3:
      ShowPages({W::SettingsPage}, {W::InformationPage});
      ShowHeader("Page03");
      break;
    case 4:
      // Reverses ShowFinalPage, whichever page is shown next.
      ShowPages({W::NextButton, W::CancelButton, W::HeaderBand},
                {W::FinalPage, W::SideImage, W::InstallButton});
      if (HasText(W::ReadmeEditor)) {
        Show(W::InformationPage, true);
        ShowHeader("Page04");
      } else {
        run.page = 3;
        Show(W::SettingsPage, true);
        ShowHeader("Page03");
      }
      break;
    default:
      run.page = 1;
  }
}

void BrowseForInstallFolder() {
  const SetupState& setup = Setup();
  std::string picked;
  // The dialog starts at the proposed folder, not at the field's present text. Picking "D:\Apps\"
  // for a product folder "Foo" puts "D:\Apps\Foo" into the field.
  if (platform::BrowseForFolder(WizardWindow(), GetText("Requester", "RQ2_Titel"),
                                setup.ProposedDir, &picked))
    SetText(W::InstallFolderField, InstallFolderFromBrowse(picked, setup.ProductFolderName));
}

void ChooseStartMenuForField() {
  const StartMenuRoots roots = {GetFolderPath(Folder::Programs),
                                GetFolderPath(Folder::CommonPrograms)};
  const std::string chosen = ChooseStartMenuFolder(TextOf(W::StartMenuField), roots);
  // An empty result leaves the field alone. Only the last part of the product's menu name is
  // added: "Tools" with "Vendor\App" gives "Tools\App".
  if (!chosen.empty())
    SetText(W::StartMenuField, StartMenuFromChooser(chosen, Setup().StartMenuFolder));
}

void OnClick(WizardRun& run, W control) {
  SetupState& setup = Setup();
  switch (control) {
    case W::AcceptOption: Enable(W::NextButton, true); break;
    case W::DeclineOption: Enable(W::NextButton, false); break;
    case W::FolderChangeButton: BrowseForInstallFolder(); break;
    case W::StartMenuChangeButton: ChooseStartMenuForField(); break;
    case W::NoStartMenuCheckbox: {
      const bool none = IsChecked(W::NoStartMenuCheckbox);
      Enable(W::StartMenuChangeButton, !none);
      Enable(W::StartMenuField, !none);
      break;
    }
    case W::WebLink:
      StartProgram("RunDll32.exe", ("Url.dll,FileProtocolHandler " + TextOf(W::WebLink)).c_str(), "",
                   false, false);
      break;
    case W::NextButton: GoNext(run); break;
    case W::BackButton: GoBack(run); break;
    case W::InstallButton: InstallThroughWizard(); break;
    case W::CancelButton:
      StopWhileProgram(run.rurozav);
      setup.StartProg = false;
      setup.Reboot = false;
      run.cancelled = true;
      run.loopEnded = true;
      break;
    case W::ExitButton:
      StopWhileProgram(run.rurozav);
      setup.StartProg = IsChecked(W::RunProgramCheckbox);
      run.loopEnded = true;
      break;
    default: break;
  }
}

void OnFocusLost(W control) {
  const SetupState& setup = Setup();
  if (control == W::InstallFolderField) {
    // "D:\Apps" becomes "D:\Apps\Foo" for the product folder "Foo", while "D:\Foo\bin" stays, as
    // the name may stand anywhere. Losing the focus again therefore adds nothing more.
    SetText(control, InstallFolderAfterEdit(TextOf(control), setup.ProductFolderName));
  } else if (control == W::StartMenuField) {
    SetText(control, StartMenuAfterEdit(TextOf(control), setup.StartMenuFolder));
  }
}

void RunEventLoop(WizardRun& run) {
  while (!run.loopEnded) {
    const WizardEvent event = WaitForWizardEvent();
    switch (event.kind) {
      case platform::FormEventKind::Click: OnClick(run, event.control); break;
      case platform::FormEventKind::FocusLost: OnFocusLost(event.control); break;
      // A window that is gone is left as a close request leaves it.
      case platform::FormEventKind::CloseRequest:
      case platform::FormEventKind::Gone:
        StopWhileProgram(run.rurozav);
        RemoveExtractDir();
        run.loopEnded = true;
        break;
    }
  }
}

}  // namespace

void RunWizard() {
  const SetupState& setup = Setup();
  // "Foo" with version "1.2" gives "Foo 1.2"; without a version no trailing blank is left.
  const std::string title = setup.Version.empty() ? setup.Titel : setup.Titel + " " + setup.Version;
  // Without a window the wizard is skipped, but the end steps still run, as they remove the
  // extraction folder.
  if (BuildWizardWindow(title) == nullptr) {
    RunEndSteps(false);
    return;
  }
  WizardRun run;
  Prepare(run);
  RunEventLoop(run);
  RunEndSteps(run.cancelled);
}

}  // namespace quorvel
