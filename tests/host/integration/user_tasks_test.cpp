// Integration tests, host: the user-task loop against the simulated
// Windows: one task of every type with its records in order, the lines
// that do nothing or are refused, registry roots, the INI task inside the
// loop, the association question, library and program failures, and the
// copy task's destination.
#include "integration/user_tasks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "integration/folders.h"
#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/ui.h"
#include "state/setup_state.h"
#include "unit/integration/integration_fixture.h"
#include "unit/integration/stored_text.h"

namespace quorvel {
namespace {

using platform::RegRoot;
using Records = std::vector<std::string>;

// The tests write task lines into the [UserTask] group of setup.ini, call RunUserTasks and then
// compare what it left in the simulated registry, files, links and process starts. A line is a
// type number followed by fields parted by bars, and placeholders such as %ProgDir% are expanded
// from SetupState. Tasks that act append to UserTaskRecords, though some types leave no record,
// and problems are appended to Failures while the loop continues. Both lists grow across runs, so
// a test that runs the loop again has to clear them, reset the state or count on the earlier
// entries.
constexpr char kExtractDir[] = "C:\\TEMP\\{EXTRACT}\\";
constexpr char kInstallDir[] = "C:\\Program Files\\Demo\\";
constexpr char kStartMenuDir[] = "C:\\Menu\\Demo\\";

class UserTasksTest : public IntegrationTest {
 protected:
  // Extract and install folders must exist because WriteFile cannot create them. StartMenuDir is
  // set by hand here, since the start-menu step that would normally fill it does not run.
  void SetUp() override {
    IntegrationTest::SetUp();
    platform::MakeSureFolderPathExists(kExtractDir);
    platform::MakeSureFolderPathExists(kInstallDir);
    SetupState& setup = quorvel::Setup();
    setup.ExtractDir = kExtractDir;
    setup.SetupIni = std::string(kExtractDir) + "setup.ini";
    setup.InstallDir = kInstallDir;
    setup.StartMenuDir = kStartMenuDir;
  }

  // setup.ini with Number and the lines as Task1, Task2, ... (an empty
  // line: the key is left out).
  static void WriteTasks(int number, const std::vector<std::string>& lines) {
    std::ostringstream ini;
    ini << "[Info]\r\nTitel = Demo\r\n[UserTask]\r\nNumber = " << number << "\r\n";
    // Numbering follows the position in the list, not the count of written keys: {"a", "", "c"}
    // gives Task1 and Task3, with a gap at Task2.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i].empty()) ini << "Task" << i + 1 << " = " << lines[i] << "\r\n";
    }
    WriteFile(quorvel::Setup().SetupIni, ini.str());
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(host::HostPath(path), std::ios::binary) << bytes;
  }

  // Reading goes through rdbuf, so the state of the file stream tells only whether opening worked.
  // An empty file therefore returns "" and a file that cannot be opened returns "<missing>".
  static std::string ReadFile(const std::string& path) {
    std::ifstream file(host::HostPath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return file ? bytes.str() : "<missing>";
  }

  // Returns a reference into the global state, so it shows the list as it is at the time of
  // reading, not a snapshot.
  static const Records& TaskRecords() { return quorvel::Setup().UserTaskRecords; }
  static size_t FailureCount() { return quorvel::Setup().Failures.size(); }
};

TEST_F(UserTasksTest, OneTaskOfEveryTypeLeavesItsRecordsInOrder) {
  const std::string install = kInstallDir;
  const std::string desktop = GetFolderPath(Folder::Desktop);
  const std::string startup = GetFolderPath(Folder::StartUp);
  const std::string system = GetFolderPath(Folder::System);
  // The sources are split on purpose: icons.ico and tool.exe are already installed, while data.bin
  // and helper.exe lie only in the extract folder and have to be copied. missing.ico is not
  // written at all.
  WriteFile(install + "icons.ico", "icon");
  WriteFile(install + "tool.exe", "tool");
  WriteFile(std::string(kExtractDir) + "data.bin", "data bytes");
  WriteFile(std::string(kExtractDir) + "helper.exe", "helper");
  // For types 0 to 4 the fields are name, target, icon index, icon file and arguments; for type 5,
  // new name, source and folder; for type 6, root, key, name and value. The count of 14 must match
  // the list, or the last lines would not be read.
  WriteTasks(14, {
      "0|Tool|tool.exe|2|icons.ico|--desk",
      "1|Sub\\Tool.lnk|tool.exe|-1|icons.ico|",
      "2|Home|http://example.test/|0||",
      "3|Home2|http://example.test/two|1|icons.ico",
      "4|Auto|tool.exe|0|missing.ico|--auto",
      "5|data.bin|data.bin|%ProgDir%copies\\",
      "6|2147483649|Software\\Demo|Path|%InstallDir%",
      "7|ignored",
      "8|settings.ini|Main|Dir|%ProgDir%",
      "9|%ProgDir%|tool.exe|0",
      "9|%System%|helper.exe|0",
      "10|tool.exe|dmo|Demo file|0|icons.ico|",
      "11|ignored",
      "-1|ignored",
  });
  RunUserTasks();
  // Fourteen lines leave nine records. Types 7, 11 and -1 do nothing, the INI task leaves no
  // record, and helper.exe appears in none. Link records hold the full path, and "Tool.lnk" does
  // not get a second extension. The registry record leaves out the value.
  const Records expected = {
      "0|" + desktop + "Tool.lnk",
      "1|" + std::string(kStartMenuDir) + "Sub\\Tool.lnk",
      "2|" + desktop + "Home.lnk",
      "3|" + std::string(kStartMenuDir) + "Home2.lnk",
      "4|" + startup + "Auto.lnk",
      "5|" + install + "copies\\data.bin",
      "6|2147483649|Software\\Demo|Path",
      "9|" + system + "|" + install + "tool.exe",
      "10|dmo|tool.exe",
  };
  EXPECT_EQ(TaskRecords(), expected);
  EXPECT_EQ(FailureCount(), 0u);

  platform::ShellLinkData link;
  ASSERT_TRUE(platform::LoadShellLink(desktop + "Tool.lnk", &link));
  EXPECT_EQ(link.target, install + "tool.exe");
  EXPECT_EQ(link.workingFolder, install);
  EXPECT_EQ(link.arguments, "--desk");
  EXPECT_EQ(link.iconFile, install + "icons.ico");
  EXPECT_EQ(link.iconIndex, 2);
  // Index -1 and a missing icon file: the target's own icon.
  ASSERT_TRUE(platform::LoadShellLink(std::string(kStartMenuDir) + "Sub\\Tool.lnk", &link));
  EXPECT_EQ(link.iconFile, install + "tool.exe");
  EXPECT_EQ(link.iconIndex, 0);
  ASSERT_TRUE(platform::LoadShellLink(startup + "Auto.lnk", &link));
  EXPECT_EQ(link.iconFile, install + "tool.exe");
  EXPECT_EQ(link.arguments, "--auto");
  // Web shortcuts: the address as written, url.dll without an icon file.
  ASSERT_TRUE(platform::LoadShellLink(desktop + "Home.lnk", &link));
  EXPECT_EQ(link.target, "http://example.test/");
  EXPECT_EQ(link.workingFolder, "");
  EXPECT_EQ(link.iconFile, "C:\\WINDOWS\\system32\\url.dll");
  ASSERT_TRUE(platform::LoadShellLink(std::string(kStartMenuDir) + "Home2.lnk", &link));
  EXPECT_EQ(link.iconFile, install + "icons.ico");
  EXPECT_EQ(link.iconIndex, 1);

  EXPECT_EQ(ReadFile(install + "copies\\data.bin"), "data bytes");
  EXPECT_EQ(StoredText(RegRoot::CurrentUser, "Software\\Demo", "Path"), install);
  // A file name without a folder is placed in the install folder, and the missing file is created
  // with its group.
  EXPECT_EQ(ReadFile(install + "settings.ini"), "[Main]\r\nDir = " + install + "\r\n");
  // helper.exe existed only in the extract folder, so finding it here proves it was copied before
  // the start recorded below.
  EXPECT_EQ(ReadFile(system + "helper.exe"), "helper");
  ASSERT_EQ(host::ProcessStarts().size(), 2u);
  EXPECT_EQ(host::ProcessStarts()[0].commandLine, "\"" + install + "tool.exe\"");
  EXPECT_EQ(host::ProcessStarts()[0].workingFolder, install);
  EXPECT_EQ(host::ProcessStarts()[1].commandLine, "\"" + system + "helper.exe\"");
  // The class name is built from the extension, "dmo" giving "dmo_auto_file", and its icon is
  // stored as file, comma, index.
  EXPECT_EQ(StoredText(RegRoot::ClassesRoot, ".dmo", ""), "dmo_auto_file");
  EXPECT_EQ(StoredText(RegRoot::ClassesRoot, "dmo_auto_file\\DefaultIcon", ""),
            install + "icons.ico,0");
  EXPECT_TRUE(host::MessageBoxCalls().empty());
}

TEST_F(UserTasksTest, TheCountDecidesWhichLinesAreReadAndEmptyOnesAreSkipped) {
  struct Case {
    const char* name;
    int number;
    std::vector<std::string> lines;
    Records expected;
  };
  const std::string key = "|2147483649|Software\\Count|";
  // Number is cut to a signed 16-bit value: 65537 is 0x10001 and leaves 1, while 32768 becomes
  // -32768 and the loop does not run. A missing Task2 is passed over without ending the loop, so
  // Task3 is still carried out.
  const Case cases[] = {
      {"no tasks", 0, {"6" + key + "A|x"}, {}},
      {"second line missing", 3, {"6" + key + "A|x", "", "6" + key + "C|x"},
       {"6|2147483649|Software\\Count|A", "6|2147483649|Software\\Count|C"}},
      {"keys beyond Number", 1, {"6" + key + "A|x", "6" + key + "B|x"},
       {"6|2147483649|Software\\Count|A"}},
      {"65537 is 1", 65537, {"6" + key + "A|x", "6" + key + "B|x"},
       {"6|2147483649|Software\\Count|A"}},
      {"32768 is negative", 32768, {"6" + key + "A|x"}, {}},
  };
  for (const Case& c : cases) {
    // RunUserTasks appends, and the state is not reset between these cases, so the records of the
    // previous case would otherwise be compared too.
    quorvel::Setup().UserTaskRecords.clear();
    WriteTasks(c.number, c.lines);
    RunUserTasks();
    EXPECT_EQ(TaskRecords(), c.expected) << c.name;
  }
}

TEST_F(UserTasksTest, LinesWithoutWhatTheyActOnAreRefusedAndRecordedAsFailures) {
  // Each line lacks one thing its type cannot do without: a target, a link name, a source, a
  // registry key, an INI key or file, a library name, an extension or a program.
  const std::vector<std::string> lines = {
      "0|Tool", "1||tool.exe", "2|Home", "5|a.bin", "5||a.bin|C:\\X\\",
      "6|2147483649||Name|x", "8|settings.ini|Main||x", "8||Main|Key|x",
      "9|%ProgDir%||1", "10|tool.exe", "10||dmo",
  };
  WriteTasks(static_cast<int>(lines.size()), lines);
  RunUserTasks();
  EXPECT_TRUE(TaskRecords().empty());
  // The loop below indexes Failures by line number, so a shorter list has to stop the test here.
  ASSERT_EQ(FailureCount(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(quorvel::Setup().Failures[i].kind, FailureKind::Task);
    // The failure holds the line as written, with placeholders such as %ProgDir% not expanded.
    EXPECT_EQ(quorvel::Setup().Failures[i].what, lines[i]);
  }
  // "10|tool.exe" has no extension; had it been carried out, the key would have been a bare dot.
  EXPECT_FALSE(host::RegistryKeyExists(RegRoot::ClassesRoot, "."));
  EXPECT_EQ(ReadFile(std::string(kInstallDir) + "settings.ini"), "<missing>");
}

TEST_F(UserTasksTest, RegistryRootsAreThePredefinedHandlesWrittenEitherWay) {
  struct Case {
    const char* root;
    bool written;
    RegRoot where;
    const char* recorded;
  };
  // A negative number is the same 32-bit handle read as signed: -2147483647 plus 4294967296 is
  // 2147483649. The record uses the unsigned form whichever way the line was written, so one root
  // has one spelling.
  const Case cases[] = {
      {"2147483648", true, RegRoot::ClassesRoot, "2147483648"},
      {"-2147483647", true, RegRoot::CurrentUser, "2147483649"},
      {"2147483650", true, RegRoot::LocalMachine, "2147483650"},
      {"-2147483646", true, RegRoot::LocalMachine, "2147483650"},
      {"2147483651", true, RegRoot::Users, "2147483651"},
      {"2147483653", false, RegRoot::CurrentUser, ""},  // HKEY_CURRENT_CONFIG: not the installer's
      {"1", false, RegRoot::CurrentUser, ""},
  };
  for (const Case& c : cases) {
    // Records, failures and the stored value must start fresh, because several cases write the
    // same key and value name and the checks count exact entries.
    ResetSetup();
    SetUp();
    WriteTasks(1, {std::string("6|") + c.root + "|Software\\Roots|V|%ProgDir%bin"});
    RunUserTasks();
    if (c.written) {
      EXPECT_EQ(StoredText(c.where, "Software\\Roots", "V"), std::string(kInstallDir) + "bin") << c.root;
      EXPECT_EQ(TaskRecords(), Records{std::string("6|") + c.recorded + "|Software\\Roots|V"}) << c.root;
      EXPECT_EQ(FailureCount(), 0u) << c.root;
    } else {
      EXPECT_TRUE(TaskRecords().empty()) << c.root;
      EXPECT_EQ(FailureCount(), 1u) << c.root;
    }
  }
}

TEST_F(UserTasksTest, AnIniTaskWithoutGroupWritesAtTheTopAndTheLoopReadsOn) {
  const std::string file = std::string(kInstallDir) + "app.ini";
  WriteFile(file, "[First]\r\nA = 1\r\n");
  // An empty group is allowed and puts the key above the first group, unlike an empty key or file
  // name, which is refused. The third line proves that setup.ini is still being read after two
  // tasks have worked on another INI file.
  WriteTasks(3, {"8|app.ini||Top|%StartMenuDir%", "8|app.ini|First|B|2",
                 "6|2147483649|Software\\After|V|done"});
  RunUserTasks();
  // The new key goes in ahead of [First], whose old entry stays, and B is added at the end of that
  // group.
  EXPECT_EQ(ReadFile(file),
            "Top = " + std::string(kStartMenuDir) + "\r\n[First]\r\nA = 1\r\nB = 2\r\n");
  EXPECT_EQ(TaskRecords(), Records{"6|2147483649|Software\\After|V"});
}

TEST_F(UserTasksTest, TheAssociationQuestionDecidesWhenAsked) {
  struct Case {
    const char* ask;
    int answer;
    bool associated;
  };
  // Only "1" asks. In the last two cases the queued answer is No, so a box shown by mistake would
  // prevent the association and fail the test.
  const Case cases[] = {{"1", platform::kIdYes, true}, {"1", platform::kIdNo, false},
                        {"0", platform::kIdNo, true},  {"", platform::kIdNo, true}};
  for (const Case& c : cases) {
    // The second case expects no .qvx key although the first one created it, so nothing may carry
    // over.
    ResetSetup();
    SetUp();
    host::QueueMessageBoxAnswer(c.answer);
    WriteTasks(1, {std::string("10|bin\\tool.exe|qvx||-1||") + c.ask});
    RunUserTasks();
    EXPECT_EQ(host::MessageBoxCalls().size(), std::string(c.ask) == "1" ? 1u : 0u) << c.ask;
    EXPECT_EQ(host::RegistryKeyExists(RegRoot::ClassesRoot, ".qvx"), c.associated) << c.ask;
    // The record names the extension and the bare program file, without the "bin\" folder given in
    // the line.
    EXPECT_EQ(TaskRecords(), c.associated ? Records{"10|qvx|tool.exe"} : Records{}) << c.ask;
    // No icon field: no icon key, never the program folder as the icon.
    EXPECT_FALSE(host::RegistryKeyExists(RegRoot::ClassesRoot, "qvx_auto_file\\DefaultIcon"));
  }
}

TEST_F(UserTasksTest, LibrariesAndProgramsThatFailAreRecordedAndTheLoopGoesOn) {
  const std::string install = kInstallDir;
  WriteFile(install + "good.dll", "library");
  WriteFile(install + "bad.dll", "library");
  // Libraries end in 1 and the program in 0. Despite its name, bad.dll exists and registers
  // without trouble here; only missing.dll and gone.exe fail.
  WriteTasks(4, {"9|%ProgDir%|good.dll|1", "9|%ProgDir%|missing.dll|1", "9|%ProgDir%|gone.exe|0",
                 "9|%ProgDir%|bad.dll|1"});
  // Both the direct start and the opening through the shell are made to fail, so that no second
  // way of starting gone.exe can succeed.
  host::FailStartsContaining("gone.exe");
  host::FailShellOpensContaining("gone.exe");
  RunUserTasks();
  // Records name what the uninstaller would unregister, whatever happened.
  EXPECT_EQ(TaskRecords().size(), 4u);
  // The attempt on missing.dll is listed too, and bad.dll after it shows that the loop passed both
  // failures.
  const std::vector<std::string> expected = {install + "good.dll", install + "missing.dll",
                                             install + "bad.dll"};
  EXPECT_EQ(host::LibraryRegistrations(), expected);
  ASSERT_EQ(FailureCount(), 2u);
  EXPECT_EQ(quorvel::Setup().Failures[0].what, install + "missing.dll: cannot be loaded");
  EXPECT_EQ(quorvel::Setup().Failures[1].what, install + "gone.exe: cannot be started");
}

TEST_F(UserTasksTest, ARegistrationEntryThatFailsOrIsMissingIsRecordedWithWhy) {
  WriteFile(std::string(kInstallDir) + "bad.dll", "library");
  // The result code is held as a signed 32-bit number, hence the cast, but the failure text prints
  // it as eight hex digits.
  host::SetLibraryRegistration({platform::LibraryOutcome::Failed, int32_t(0x80004005)});
  WriteTasks(1, {"9|%ProgDir%|bad.dll|1"});
  RunUserTasks();
  ASSERT_EQ(FailureCount(), 1u);
  EXPECT_EQ(quorvel::Setup().Failures[0].what,
            std::string(kInstallDir) + "bad.dll: registration failed with 0x80004005");
  // The same setup.ini is run again without a reset, so the new failure is added as the second
  // entry.
  host::SetLibraryRegistration({platform::LibraryOutcome::NoEntry, 0});
  RunUserTasks();
  ASSERT_EQ(FailureCount(), 2u);
  EXPECT_EQ(quorvel::Setup().Failures[1].what,
            std::string(kInstallDir) + "bad.dll: has no registration entry");
}

TEST_F(UserTasksTest, ACopyTaskKeepsItsRecordWhateverTheCopyDoes) {
  const std::string install = kInstallDir;
  WriteFile(std::string(kExtractDir) + "new.bin", "new");
  WriteFile(install + "kept.bin", "old");
  // The three lines cover a destination that already exists, one whose folders are missing, and a
  // source that is absent.
  WriteTasks(3, {"5|kept.bin|new.bin|%InstallDir%", "5|made.bin|new.bin|%ProgDir%deep\\er\\",
                 "5|none.bin|absent.bin|%ProgDir%"});
  RunUserTasks();
  EXPECT_EQ(TaskRecords(), (Records{"5|" + install + "kept.bin", "5|" + install + "deep\\er\\made.bin",
                                    "5|" + install + "none.bin"}));
  // An existing file is kept and not overwritten, yet its record above is the same as for a real
  // copy.
  EXPECT_EQ(ReadFile(install + "kept.bin"), "old");
  EXPECT_EQ(ReadFile(install + "deep\\er\\made.bin"), "new");
  EXPECT_EQ(ReadFile(install + "none.bin"), "<missing>");
  // No temporary stays beside the copy.
  EXPECT_EQ(platform::FilesInFolder(install + "deep\\er\\"), std::vector<std::string>{"made.bin"});
  // Three tasks give one failure, and its kind is File rather than Task, because the line itself
  // was well formed.
  ASSERT_EQ(FailureCount(), 1u);
  EXPECT_EQ(quorvel::Setup().Failures[0].kind, FailureKind::File);
}

}  // namespace
}  // namespace quorvel
