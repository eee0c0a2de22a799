// Driver tests, host: the wizard flow against the headless form model: the
// page sequence with empty pages skipped both ways, the licence options and
// Next, the folder fields' corrections, the settings page's preparation,
// the ways out, and the installation's progress lines.
#include "driver/wizard_flow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/wizard_fields.h"
#include "driver/wizard_install.h"
#include "host/driver/driver_fixture.h"
#include "platform/host/host_form.h"
#include "state/setup_state.h"
#include "unit/wizard/picture_files.h"
#include "wizard/startmenu_chooser.h"
#include "wizard/wizard_controls.h"

namespace quorvel {
namespace {

using W = WizardControl;
// The trailing backslash lets file names be appended directly. The tests put this path into the
// state themselves, because the start-up steps do not run here.
constexpr char kExtract[] = "C:\\TEMP\\{RUN}\\";

// RunWizard works through queued events, so a test calls Prepare, then queues its clicks, typed
// text and inspection actions, and calls RunWizard last. The events are taken in queue order, and
// the queue has to end with one that closes the window. The form model stays readable afterwards
// through Form and Control, so final states can be checked after the run, while passing states
// need an action in the queue.
class WizardFlowTest : public DriverTest {
 protected:
  // settings is appended inside [Settings], so bare keys such as Bitmap belong to that group until
  // a header follows. The two text files decide whether pages 2 and 4 have anything to show.
  void Prepare(const std::string& settings, bool licence, bool readme) {
    quorvel::Setup().ExtractDir = kExtract;
    quorvel::Setup().SetupIni = std::string(kExtract) + "setup.ini";
    quorvel::Setup().Titel = "Demo";
    // The program name goes straight into the state, since the wizard run does not take it from
    // setup.ini; a test that wants another one has to assign it after Prepare.
    quorvel::Setup().ProgExe = "demo.exe";
    WriteFile(quorvel::Setup().SetupIni, "[Settings]\r\nDefaultDir = C:\\Apps\\Demo\r\n" + settings);
    if (licence) WriteFile(std::string(kExtract) + "licence.txt", "Licence text");
    if (readme) WriteFile(std::string(kExtract) + "readme.rtf", "{\\rtf1 Readme}");
  }
  // Takes the newest form, so one must exist: usable inside a queued action or after RunWizard,
  // not before.
  static const host::HostForm& Form() { return *host::Forms().back(); }
  static bool Visible(W control) { return Form().IsVisible(ControlId(control)); }
  static const host::HostControl& Control(W control) { return Form().At(ControlId(control)); }

  // The page the user sees, by its panel.
  static int ShownPage() {
    const W panels[] = {W::WelcomePage, W::LicencePage, W::SettingsPage, W::InformationPage,
                        W::FinalPage};
    // 0 means that no panel shows. A second visible panel turns the number into -1 and a third
    // keeps it there, so overlapping pages cannot pass for a single one.
    int shown = 0;
    for (int page = 1; page <= 5; ++page) {
      if (Visible(panels[page - 1])) shown = shown == 0 ? page : -1;  // -1: two at once
    }
    return shown;
  }
};

// After each click, the page that shows, with licence and readme present
// or missing.
struct PageCase {
  bool licence, readme;
  std::vector<W> clicks;
  std::vector<int> pages;
};

class PageSequenceTest : public WizardFlowTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageSequenceTest, ShowsOnePageAtATimeAndSkipsEmptyOnes) {
  const PageCase& c = GetParam();
  Prepare("", c.licence, c.readme);
  std::vector<int> pages;
  for (W click : c.clicks) {
    // Each click is followed by an inspection step, because the new page can be read only after
    // the click has been handled. The inspection must return an event too, so it clicks control 0.
    // The click is captured by value, since the loop variable is gone when RunWizard calls the
    // action; pages outlives the run and is captured by reference.
    host::QueueFormAction([click, &pages](host::HostForm&) {
      return platform::FormEvent{platform::FormEventKind::Click, ControlId(click)};
    });
    host::QueueFormAction([&pages](host::HostForm&) {
      pages.push_back(ShownPage());
      return platform::FormEvent{platform::FormEventKind::Click, 0};  // ignored
    });
  }
  host::QueueClick(ControlId(W::CancelButton));
  RunWizard();
  EXPECT_EQ(pages, c.pages);
}

const W N = W::NextButton, B = W::BackButton, A = W::AcceptOption;
// With a licence the accept click stays on page 2, which gives the double 2 at the start, and it
// is needed because Next is disabled until then. With neither file, Next goes from 1 to 3 and from
// 3 to 5, and Back returns over the same pages.
INSTANTIATE_TEST_SUITE_P(
    Wizard, PageSequenceTest,
    ::testing::Values(PageCase{true, true, {N, A, N, N, N, B, B, B, B}, {2, 2, 3, 4, 5, 4, 3, 2, 1}},
                      PageCase{false, false, {N, N, B, B}, {3, 5, 3, 1}},
                      PageCase{true, false, {N, A, N, N, B, B}, {2, 2, 3, 5, 3, 2}},
                      PageCase{false, true, {N, N, N, B, B, B}, {3, 4, 5, 4, 3, 1}}));

TEST_F(WizardFlowTest, NextWaitsForTheAcceptedLicence) {
  Prepare("", true, false);
  // Each flag starts as the opposite of what is expected, so an inspection that does not run fails
  // the test.
  bool enabledOnArrival = true, enabledAfterAccept = false, enabledAfterDecline = true,
       enabledAfterBack = false;
  host::QueueClick(ControlId(N));
  host::QueueFormAction([&](host::HostForm& form) {
    enabledOnArrival = form.At(ControlId(N)).enabled;
    return platform::FormEvent{platform::FormEventKind::Click, 0};
  });
  host::QueueClick(ControlId(A));
  host::QueueFormAction([&](host::HostForm& form) {
    enabledAfterAccept = form.At(ControlId(N)).enabled;
    return platform::FormEvent{platform::FormEventKind::Click, 0};
  });
  host::QueueClick(ControlId(W::DeclineOption));
  host::QueueFormAction([&](host::HostForm& form) {
    enabledAfterDecline = form.At(ControlId(N)).enabled;
    return platform::FormEvent{platform::FormEventKind::Click, 0};
  });
  host::QueueClick(ControlId(B));
  host::QueueFormAction([&](host::HostForm& form) {
    enabledAfterBack = form.At(ControlId(N)).enabled;
    return platform::FormEvent{platform::FormEventKind::Click, 0};
  });
  host::QueueClick(ControlId(W::CancelButton));
  RunWizard();
  EXPECT_FALSE(enabledOnArrival);
  EXPECT_TRUE(enabledAfterAccept);
  EXPECT_FALSE(enabledAfterDecline);
  EXPECT_TRUE(enabledAfterBack);
  // Fails only if the accept option is still checked while the decline option is not.
  EXPECT_TRUE(Control(W::DeclineOption).checked || !Control(W::AcceptOption).checked);
}

TEST_F(WizardFlowTest, PreparesTheSettingsPageFromTheDescription) {
  struct Case {
    const char* settings;
    // Shown and checked are separate results: with notes.txt as the program the desktop checkbox
    // is hidden, yet Desktop = 1 still leaves it checked.
    bool startMenuShown, desktopShown, desktopChecked;
  } cases[] = {
      {"[Task]\r\nStartMenu = 1\r\nDesktop = 1\r\n", true, true, true},
      {"[Task]\r\nStartMenu = 0\r\nDesktop = 0\r\n", false, true, false},
      {"ProgExe = notes.txt\r\n[Task]\r\nStartMenu = 1\r\nDesktop = 1\r\n", true, false, true},
  };
  for (const Case& c : cases) {
    Prepare(c.settings, false, false);
    if (std::string(c.settings).find("notes.txt") != std::string::npos) quorvel::Setup().ProgExe = "notes.txt";
    host::QueueCloseRequest();
    RunWizard();
    // The wizard is closed on the welcome page, so the controls' own shown flags are compared and
    // not what is visible to the user.
    for (W control : {W::StartMenuLabel, W::StartMenuField, W::StartMenuChangeButton,
                      W::NoStartMenuCheckbox})
      EXPECT_EQ(Control(control).shown, c.startMenuShown) << c.settings;
    EXPECT_EQ(Control(W::DesktopIconCheckbox).shown, c.desktopShown) << c.settings;
    EXPECT_EQ(Control(W::DesktopIconCheckbox).checked, c.desktopChecked) << c.settings;
    EXPECT_EQ(Control(W::InstallFolderField).text, "C:\\Apps\\Demo") << c.settings;
  }
}

TEST(WizardFieldsTest, InstallFolderGetsTheProductFolderName) {
  struct Case {
    const char* typed;
    const char* name;
    const char* field;
  } cases[] = {
      {"D:\\Tools", "Demo", "D:\\Tools\\Demo"},
      {"D:\\Tools\\", "Demo", "D:\\Tools\\Demo"},
      {"D:\\Demo Suite\\x", "Demo", "D:\\Demo Suite\\x"},  // contained anywhere: left as typed
      {"D:\\Tools", "", "D:\\Tools\\"},                     // an empty name is never contained
      {"", "Demo", "\\Demo"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstallFolderAfterEdit(c.typed, c.name), c.field) << c.typed;

  EXPECT_EQ(InstallFolderFromBrowse("D:\\Tools\\", "Demo"), "D:\\Tools\\Demo");
  EXPECT_EQ(InstallFolderFromBrowse("D:\\Tools\\Demo\\", "Demo"), "D:\\Tools\\Demo\\");
  // With an empty product name a browsed folder is left alone, while an edited one still gets a
  // closing backslash.
  EXPECT_EQ(InstallFolderFromBrowse("D:\\", ""), "D:\\");
}

// After an edit the whole menu name is added, so Games becomes Games\Vendor\Demo; after the
// chooser only its last part is, giving Games\Demo. An empty field takes the menu name without a
// leading backslash, unlike the install folder. An empty name adds a backslash after an edit but
// nothing after the chooser.
TEST(WizardFieldsTest, StartMenuFieldKeepsTheProductMenuName) {
  EXPECT_EQ(StartMenuAfterEdit("", "Vendor\\Demo"), "Vendor\\Demo");
  EXPECT_EQ(StartMenuAfterEdit("Games", "Vendor\\Demo"), "Games\\Vendor\\Demo");
  EXPECT_EQ(StartMenuAfterEdit("Games\\", "Demo"), "Games\\Demo");
  EXPECT_EQ(StartMenuAfterEdit("My Demo Tools", "Demo"), "My Demo Tools");
  EXPECT_EQ(StartMenuAfterEdit("Games", ""), "Games\\");

  EXPECT_EQ(StartMenuFromChooser("Games", "Vendor\\Demo"), "Games\\Demo");
  EXPECT_EQ(StartMenuFromChooser("Games\\Demo", "Vendor\\Demo"), "Games\\Demo");
  EXPECT_EQ(StartMenuFromChooser("Games", "Vendor\\"), "Games");  // empty last part
  EXPECT_EQ(StartMenuFromChooser("Games", "Demo"), "Games\\Demo");
}

TEST_F(WizardFlowTest, FolderFieldsAreCorrectedWhenLeftAndPicked) {
  Prepare("", false, false);
  host::QueueClick(ControlId(N));
  host::QueueTypeAndLeave(ControlId(W::InstallFolderField), "E:\\Programs");
  host::QueueBrowseAnswer("F:\\Picked\\");
  host::QueueClick(ControlId(W::FolderChangeButton));
  std::string afterEdit;
  host::QueueFormAction([&afterEdit](host::HostForm& form) {
    afterEdit = form.At(ControlId(W::InstallFolderField)).text;
    return platform::FormEvent{platform::FormEventKind::Click, 0};
  });
  host::QueueCloseRequest();
  RunWizard();
  EXPECT_EQ(afterEdit, "F:\\Picked\\Demo");
  ASSERT_EQ(host::BrowseCalls().size(), 1u);
  // The dialog starts at the folder from the description, not at the E:\Programs typed just
  // before.
  EXPECT_EQ(host::BrowseCalls()[0].startFolder, "C:\\Apps\\Demo");
  EXPECT_EQ(host::BrowseCalls()[0].owner, host::Forms().back());
}

// The start-menu Change button: the chooser's folder gets the product's
// menu name; a closed chooser leaves the field alone.
TEST_F(WizardFlowTest, StartMenuFieldTakesTheChosenFolder) {
  Prepare("[StartMenue]\r\nDefaultDir = Vendor\\Demo\r\n[Task]\r\nStartMenu = 1\r\n", false, false);
  // The chooser needs an existing folder to list; Games is the one that entry 0 of the tree
  // selects later.
  std::filesystem::create_directories(host::HostPath(
      "C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Games"));
  std::vector<std::string> fields;
  auto keepField = [&fields](host::HostForm& form) {
    fields.push_back(form.At(ControlId(W::StartMenuField)).text);
    return platform::FormEvent{platform::FormEventKind::Click, 0};
  };
  const int tree = static_cast<int>(ChooserControl::FolderTree);
  const int apply = static_cast<int>(ChooserControl::ApplyButton);
  host::QueueClick(ControlId(N));
  host::QueueClick(ControlId(W::StartMenuChangeButton));
  host::QueueSelectAndClick(tree, 0, apply);
  host::QueueFormAction(keepField);
  host::QueueClick(ControlId(W::StartMenuChangeButton));
  // The chooser is open at this point and takes this close request; the one after the second
  // keepField ends the wizard. The field must still read Games\Demo in between.
  host::QueueCloseRequest();
  host::QueueFormAction(keepField);
  host::QueueCloseRequest();
  RunWizard();
  EXPECT_EQ(fields, (std::vector<std::string>{"Games\\Demo", "Games\\Demo"}));
}

// The side image and the header icon: in their controls when their files
// are there and read, empty otherwise; released with the window.
TEST_F(WizardFlowTest, PicturesAreShownWhenTheyReadAndReleasedAtTheEnd) {
  using test::Bytes;
  const Bytes tga = test::Cat({test::TgaHeaderBytes({2, 24, 0, 4, 6}),
                               test::Repeat(test::Bgr(0x336699), 4 * 6)});
  const Bytes garbage = test::TextBytes("no picture at all");
  struct Case {
    const char* name;
    const char* settings;
    std::vector<std::pair<std::string, Bytes>> files;  // below the extraction folder
    int sideWidth, sideHeight, iconSize;               // 0: empty
  } cases[] = {
      {"default names", "", {{"splash.tga", tga}, {"header.ico", test::IcoFile(32)}}, 4, 6, 32},
      {"named bitmap", "Bitmap = side.bmp\r\n", {{"side.bmp", test::BmpFile(5, 7, 24)}}, 5, 7, 0},
      {"large icon", "", {{"header.ico", test::IcoFile(48)}}, 0, 0, 48},
      {"missing", "", {}, 0, 0, 0},
      {"undecodable", "", {{"splash.tga", garbage}, {"header.ico", garbage}}, 0, 0, 0},
      {"outside the folder", "Bitmap = ..\\side.bmp\r\n", {{"..\\side.bmp", test::BmpFile(5, 7, 24)}},
       0, 0, 0},
  };
  for (const Case& c : cases) {
    // gtest calls SetUp once per test, so each case calls it again to start from the fixture's
    // initial state. Prepare has to follow, because it sets the paths and the description for the
    // case.
    SetUp();
    Prepare(c.settings, false, false);
    // The file named ..\side.bmp really is written, as C:\TEMP\side.bmp, so the empty picture in
    // that case comes from the path and not from a missing file.
    for (const auto& [name, bytes] : c.files)
      WriteFile(std::string(kExtract) + name, std::string(bytes.begin(), bytes.end()));
    host::QueueCloseRequest();
    RunWizard();
    const platform::Image& side = Control(W::SideImage).image;
    const platform::Image& icon = Control(W::HeaderIcon).image;
    EXPECT_EQ(side.Empty(), c.sideWidth == 0) << c.name;
    EXPECT_EQ(side.width, c.sideWidth) << c.name;
    EXPECT_EQ(side.height, c.sideHeight) << c.name;
    EXPECT_EQ(icon.Empty(), c.iconSize == 0) << c.name;
    EXPECT_EQ(icon.width, c.iconSize) << c.name;
    // An empty image reports the kind Bitmap, so that is the expected kind when no icon was read.
    EXPECT_EQ(icon.kind, c.iconSize == 0 ? platform::ImageKind::Bitmap : platform::ImageKind::Icon)
        << c.name;
    // The control takes the image's size.
    if (c.iconSize != 0) {
      EXPECT_EQ(Control(W::HeaderIcon).spec.rect.width, c.iconSize) << c.name;
    }
    // The recorded images keep their sizes for the checks above, while the count of live ones must
    // be back to 0.
    EXPECT_EQ(host::LiveImages(), 0) << c.name;
  }
}

// Cancel, Exit and a close request: what each leaves for the end steps.
TEST_F(WizardFlowTest, WaysOutDecideTheEndSteps) {
  struct Case {
    const char* name;
    bool install;
    W way;  // CancelButton, ExitButton, or SeparatorLine for a close request
    bool programStarted, dedivodRun;
  } cases[] = {
      {"cancel before", false, W::CancelButton, false, false},
      {"close before", false, W::SeparatorLine, false, false},  // DedivOD went with the folder
      {"exit after", true, W::ExitButton, true, true},
      {"close after", true, W::SeparatorLine, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Prepare("[Task]\r\nStartProg = 1\r\n", false, false);
    WriteFile(std::string(kExtract) + "DedivOD.exe", "MZ");
    WriteFile(std::string(kExtract) + "setup.pck", PackBytes({FileEntry("demo.exe", "MZ demo")}, 0));
    // Without licence and readme two Next clicks lead from page 1 over page 3 to page 5.
    host::QueueClick(ControlId(N));
    host::QueueClick(ControlId(N));
    if (c.install) host::QueueClick(ControlId(W::InstallButton));
    if (c.way == W::SeparatorLine) host::QueueCloseRequest();
    else host::QueueClick(ControlId(c.way));
    RunWizard();
    bool started = false, dedivod = false;
    for (const host::ProcessStart& start : host::ProcessStarts()) {
      if (start.commandLine.find("demo.exe") != std::string::npos) started = true;
      if (start.commandLine.find("DedivOD.exe") != std::string::npos) dedivod = true;
    }
    EXPECT_EQ(started, c.programStarted) << c.name;
    // The program starts after an installation whether the window ends by Exit or by a close
    // request, but DedivOD.exe runs only for Exit. The extraction folder is gone in all four
    // cases.
    EXPECT_EQ(dedivod, c.dedivodRun) << c.name;
    EXPECT_FALSE(Exists(kExtract)) << c.name;
  }
}

// A file that cannot be replaced is named under the copy line, and the
// final page says how much was left undone.
TEST_F(WizardFlowTest, FinalPageNamesWhatWasLeftUndone) {
  Prepare("", false, false);
  WriteFile(std::string(kExtract) + "setup.pck",
            PackBytes({FileEntry("demo.exe", "MZ demo"), FileEntry("readme.txt", "new")}, 0));
  WriteFile("C:\\Apps\\Demo\\demo.exe", "MZ old");
  // Mode 0444 makes the host file behind the Windows path read-only, which is what keeps the
  // installation from replacing it. ASSERT ends the test if the mode cannot be set, since the
  // lines expected below depend on it.
  ASSERT_EQ(chmod(host::HostPath("C:\\Apps\\Demo\\demo.exe").c_str(), 0444), 0);
  std::vector<std::string> lines;
  std::string status;
  host::QueueClick(ControlId(N));
  host::QueueClick(ControlId(N));
  host::QueueClick(ControlId(W::InstallButton));
  // Reads the list and the label while the window is still open, then returns the Exit click
  // itself, so no further queued event is needed.
  host::QueueFormAction([&](host::HostForm& form) {
    lines = form.At(ControlId(W::ProgressList)).lines;
    status = form.At(ControlId(W::StatusLabel)).text;
    return platform::FormEvent{platform::FormEventKind::Click, ControlId(W::ExitButton)};
  });
  RunWizard();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[4], "   *** File not written: C:\\Apps\\Demo\\demo.exe");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(status, "Installation incomplete: 1 item could not be done");
  // One failed file does not stop the rest: the old demo.exe stays as it was and readme.txt is
  // still written.
  EXPECT_EQ(ReadFile("C:\\Apps\\Demo\\demo.exe"), "MZ old");
  EXPECT_EQ(ReadFile("C:\\Apps\\Demo\\readme.txt"), "new");
}

// Version and date are added independently, each with its own spacing, so a missing part takes its
// separators with it. An address without a name keeps its three leading spaces, and two empty
// inputs give an empty line.
TEST(WizardInstallTest, ProgressLinesOfTheSummary) {
  EXPECT_EQ(SummaryLine("Demo", "", ""), "Demo");
  EXPECT_EQ(SummaryLine("Demo", "2.1", "2026-12-18"), "Demo  -  Version 2.1   (2026-12-18)");
  EXPECT_EQ(SummaryLine("Demo", "", "today"), "Demo   (today)");
  EXPECT_EQ(AuthorLine("", "a@b.invalid"), "   ( a@b.invalid )");
  EXPECT_EQ(AuthorLine("", ""), "");
  EXPECT_EQ(AuthorLine("Vendor", ""), "Vendor");
}

}  // namespace
}  // namespace quorvel
