// Uninstaller tests: the plan as a pure function of the log and a snapshot
// of what exists. Each case names what it changes in a small installation
// and the steps (in order) and refusals it expects.
#include "uninstaller/uninstall_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Folder paths here end in a backslash, so a name is appended as it stands. kMenu is kPrograms
// plus "Vendor\\Demo\\", and the expected steps rely on those two levels.
const char kProg[] = "C:\\Program Files\\Demo\\";
const char kPrograms[] = "C:\\Users\\user\\Start Menu\\Programs\\";
const char kMenu[] = "C:\\Users\\user\\Start Menu\\Programs\\Vendor\\Demo\\";
const char kDesktop[] = "C:\\Users\\user\\Desktop\\";

// P("") gives the program folder itself, trailing backslash included, which is how its own removal
// step is spelled.
std::string P(const std::string& relative) { return kProg + relative; }

// A small installation: two program files in a subfolder and one at the
// top, a start-menu folder two levels below Programs with two links, a
// desktop link; everything exists, and a user's file sits in the folder.
UninstallLog BaseLog() {
  UninstallLog log;
  log.progName = "Demo";
  log.progDir = kProg;
  log.progExe = "demo.exe";
  log.guid = "{GUID}";
  log.progLink = "Demo";
  log.startMenu = kMenu;
  log.desktopIcon = std::string(kDesktop) + "Demo.lnk";
  log.startMenuLinks = {std::string(kMenu) + "Demo.lnk", std::string(kMenu) + "Help.lnk"};
  // These paths are relative to progDir, while the links above are absolute. The log file, the
  // uninstaller and mine.txt are not listed: the first two reach the plan through the context, and
  // mine.txt gets a step only in the DelAll case.
  log.files = {"demo.exe", "docs\\a.txt", "docs\\deep\\b.txt"};
  return log;
}

FileSnapshot BaseSnapshot() {
  FileSnapshot snapshot;
  for (const char* folder : {"", "docs\\", "docs\\deep\\"}) snapshot.AddFolder(P(folder));
  // mine.txt stands for something the log does not know. The whole-installation case expects no
  // step for it but still a folder step for the program folder, so a folder step does not imply
  // that the snapshot shows the folder as empty.
  for (const char* file : {"demo.exe", "docs\\a.txt", "docs\\deep\\b.txt", "uninstall.dat",
                           "Uninstall.exe", "mine.txt"})
    snapshot.AddFile(P(file));
  snapshot.AddFolder(kPrograms);
  snapshot.AddFolder(std::string(kPrograms) + "Vendor\\");
  snapshot.AddFolder(kMenu);
  snapshot.AddFile(std::string(kMenu) + "Demo.lnk");
  snapshot.AddFile(std::string(kMenu) + "Help.lnk");
  snapshot.AddFile(std::string(kDesktop) + "Demo.lnk");
  return snapshot;
}

// Cases that move progDir to another place set selfPath and logPath too, since the steps for the
// log and the uninstaller are expected with the paths given here.
PlanContext BaseContext() {
  PlanContext context;
  context.selfPath = P("Uninstall.exe");
  context.logPath = P("uninstall.dat");
  context.programsFolders = {kPrograms, "C:\\Users\\Public\\Start Menu\\Programs\\"};
  context.protectedFolders = {"C:\\WINDOWS\\", "C:\\WINDOWS\\system32\\", "C:\\Program Files\\",
                              "C:\\Users\\user\\"};
  context.profilesFolder = "C:\\Users\\";
  context.programFilesFolder = "C:\\Program Files\\";
  return context;
}

// Turns a step into one line of text, so that whole plans compare as string vectors and a mismatch
// prints readably. Only the fields that matter to the kind appear: a registry value shows root,
// path and name, as in "value 1 Software\\Demo Path".
std::string Shown(const PlanStep& step) {
  switch (step.kind) {
    case StepKind::DeleteFile: return "file " + step.path;
    case StepKind::DeleteSelf: return "self " + step.path;
    case StepKind::RemoveFolder: return "folder " + step.path;
    case StepKind::RemoveRegistryValue:
      return "value " + std::to_string(static_cast<int>(step.root)) + " " + step.path + " " + step.name;
    case StepKind::UnregisterLibrary: return "unregister " + step.path;
    case StepKind::RemoveAssociation: return "association " + step.name + " " + step.path;
    case StepKind::RemoveUninstallEntry: return "entry " + step.name;
    case StepKind::RemoveRemembered: return "remembered " + step.name;
  }
  // Reached only for a kind that the switch does not list; without it such a value would run off
  // the end of a function that must return a string.
  return "?";
}

// The steps every case ends with unless it changes them: program files,
// the log, the uninstaller, the emptied folders, the registry entries.
std::vector<std::string> FilesAndRest() {
  // Files keep the order of the log, while folders go deepest first, because a folder can only be
  // emptied once its subfolders are gone. The case without GUID edits the last two entries by
  // position, so they must stay at the end in this order.
  return {"file " + P("demo.exe"),
          "file " + P("docs\\a.txt"),
          "file " + P("docs\\deep\\b.txt"),
          "file " + P("uninstall.dat"),
          "self " + P("Uninstall.exe"),
          "folder " + P("docs\\deep\\"),
          "folder " + P("docs\\"),
          "folder " + P(""),
          "entry {GUID}",
          "remembered {GUID}"};
}

// Links come before the folder that holds them, and Vendor follows Demo because it is the parent.
// The climb stops below Programs, which exists in the snapshot but gets no step.
std::vector<std::string> MenuAndDesktop() {
  return {"file " + std::string(kMenu) + "Demo.lnk", "file " + std::string(kMenu) + "Help.lnk",
          "folder " + std::string(kMenu), "folder " + std::string(kPrograms) + "Vendor\\",
          "file " + std::string(kDesktop) + "Demo.lnk"};
}

// The first list is taken by value and extended, so the caller's own vector stays as it was and
// calls can be nested.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the table: an edit to the base installation and the complete result expected from it.
// Both lists are compared whole and in order, so a surplus step fails a case just as a missing one
// does.
struct PlanCase {
  const char* name;
  std::function<void(UninstallLog&, FileSnapshot&, PlanContext&)> change;
  std::vector<std::string> steps;
  std::vector<std::string> refused;  // the refused log entries
};

std::vector<PlanCase> Cases() {
  const std::string menu = kMenu, desktop = kDesktop;
  return {
      {"whole installation in order", [](UninstallLog&, FileSnapshot&, PlanContext&) {},
       Join(MenuAndDesktop(), FilesAndRest()), {}},
      {"missing files and links are skipped, the rest stays in order",
       [](UninstallLog&, FileSnapshot& s, PlanContext&) {
         s = FileSnapshot();
         s.AddFolder(kProg);
         s.AddFile(P("demo.exe"));
         s.AddFile(P("uninstall.dat"));
         s.AddFile(P("Uninstall.exe"));
       },
       {"file " + P("demo.exe"), "file " + P("uninstall.dat"), "self " + P("Uninstall.exe"),
        "folder " + P(""), "entry {GUID}", "remembered {GUID}"},
       {}},
      {"user tasks undone last one first, before everything else",
       [=](UninstallLog& l, FileSnapshot& s, PlanContext&) {
         l.taskRecords = {"0|" + desktop + "Tool.lnk", "5|C:\\WINDOWS\\demo.ini",
                          "6|2147483649|Software\\Demo|Path", "9|C:\\WINDOWS\\system32\\|" + P("demo.dll"),
                          "10|dmo|demo.exe", "2|" + desktop + "Web.url"};
         for (const char* f : {"Tool.lnk", "Web.url"}) s.AddFile(desktop + f);
         s.AddFile("C:\\WINDOWS\\demo.ini");
         s.AddFile(P("demo.dll"));
       },
       Join({"file " + desktop + "Web.url", "association dmo demo.exe", "unregister " + P("demo.dll"),
             "value 1 Software\\Demo Path", "file C:\\WINDOWS\\demo.ini", "file " + desktop + "Tool.lnk"},
            Join(MenuAndDesktop(), FilesAndRest())),
       {}},
      {"a start-menu task's subfolders go before the start-menu folder",
       [=](UninstallLog& l, FileSnapshot& s, PlanContext&) {
         l.taskRecords = {"1|" + menu + "Tools\\Extra\\X.lnk"};
         s.AddFolder(menu + "Tools\\");
         s.AddFolder(menu + "Tools\\Extra\\");
         s.AddFile(menu + "Tools\\Extra\\X.lnk");
       },
       Join({"file " + menu + "Tools\\Extra\\X.lnk", "file " + menu + "Demo.lnk",
             "file " + menu + "Help.lnk", "folder " + menu + "Tools\\Extra\\",
             "folder " + menu + "Tools\\", "folder " + menu,
             "folder " + std::string(kPrograms) + "Vendor\\", "file " + desktop + "Demo.lnk"},
            FilesAndRest()),
       {}},
      {"entries that leave the program folder or that Windows cannot hold as written are refused, the rest goes",
       [](UninstallLog& l, FileSnapshot& s, PlanContext&) {
         l.files = {"..\\..\\WINDOWS\\win.ini", "demo.exe", "C:\\boot.ini", "\\boot.ini", "/etc",
                    "\\\\server\\share\\x", "docs\\..\\..\\x", "docs\\...\\x", "docs\\a.txt:stream",
                    "*.txt", "docs\\a.txt", "docs\\deep\\b.txt", "NUL.txt", "docs\\Aux.ini",
                    "docs\\a.txt.", "docs\\a.txt ", "docs\\\\deep\\b.txt"};
         s.AddFile("C:\\WINDOWS\\win.ini");
       },
       Join(MenuAndDesktop(), FilesAndRest()),
       {"..\\..\\WINDOWS\\win.ini", "C:\\boot.ini", "\\boot.ini", "/etc", "\\\\server\\share\\x",
        "docs\\..\\..\\x", "docs\\...\\x", "docs\\a.txt:stream", "*.txt", "NUL.txt",
        "docs\\Aux.ini", "docs\\a.txt.", "docs\\a.txt ", "docs\\\\deep\\b.txt"}},
      {"task records are undone only as far as their type allows",
       [=](UninstallLog& l, FileSnapshot& s, PlanContext&) {
         l.taskRecords = {"0|" + desktop + "notes.txt",           // no shortcut
                          "1|" + menu + "..\\..\\..\\x.lnk",        // climbs
                          "5|C:\\Users\\user\\Documents\\",        // a folder
                          "5|relative.txt",                        // no absolute path
                          "6|12345|Software\\Demo|Path",           // no root key
                          "6|2147483650|Software\\Demo\\..\\Other|V",
                          "9|C:\\WINDOWS\\system32\\|C:\\WINDOWS\\system32\\shell32.dll",
                          "10|..|demo.exe", "10|dmo|..\\x.exe", "7|whatever"};
         s.AddFile(desktop + "notes.txt");
         s.AddFolder("C:\\Users\\user\\Documents\\");
         s.AddFile("C:\\WINDOWS\\system32\\shell32.dll");
       },
       Join(MenuAndDesktop(), FilesAndRest()),
       {"7|whatever", "10|dmo|..\\x.exe", "10|..|demo.exe",
        "9|C:\\WINDOWS\\system32\\|C:\\WINDOWS\\system32\\shell32.dll",
        "6|2147483650|Software\\Demo\\..\\Other|V", "6|12345|Software\\Demo|Path", "5|relative.txt",
        "5|C:\\Users\\user\\Documents\\", "1|" + menu + "..\\..\\..\\x.lnk", "0|" + desktop + "notes.txt"}},
      {"links that are not shortcut files are refused",
       [=](UninstallLog& l, FileSnapshot& s, PlanContext&) {
         l.desktopIcon = desktop + "important.doc";
         l.startMenuLinks = {menu + "Demo.lnk", "C:\\WINDOWS\\notepad.exe"};
         s.AddFile(desktop + "important.doc");
         s.AddFile("C:\\WINDOWS\\notepad.exe");
       },
       Join({"file " + menu + "Demo.lnk", "folder " + menu, "folder " + std::string(kPrograms) + "Vendor\\"},
            FilesAndRest()),
       {"C:\\WINDOWS\\notepad.exe", desktop + "important.doc"}},
      {"a start-menu folder outside the Programs folders is left alone",
       [](UninstallLog& l, FileSnapshot& s, PlanContext&) {
         l.startMenu = "C:\\WINDOWS\\";
         l.startMenuLinks = {};
         s.AddFolder("C:\\WINDOWS\\");
       },
       Join({"file " + desktop + "Demo.lnk"}, FilesAndRest()), {"C:\\WINDOWS\\"}},
      {"the log and the uninstaller listed among the files still go last",
       [](UninstallLog& l, FileSnapshot&, PlanContext&) {
         l.files = {"UNINSTALL.EXE", "demo.exe", "Uninstall.dat", "docs\\a.txt", "docs\\deep\\b.txt"};
       },
       Join(MenuAndDesktop(), FilesAndRest()), {}},
      {"DelAll removes every file and folder of the program folder",
       [](UninstallLog&, FileSnapshot& s, PlanContext& c) {
         c.delAll = true;
         s.AddFolder(P("user\\"));
         s.AddFile(P("user\\own.txt"));
       },
       Join(MenuAndDesktop(),
            {"file " + P("demo.exe"), "file " + P("docs\\a.txt"), "file " + P("docs\\deep\\b.txt"),
             "file " + P("uninstall.dat"), "self " + P("Uninstall.exe"), "file " + P("mine.txt"),
             "file " + P("user\\own.txt"), "folder " + P("docs\\deep\\"), "folder " + P("docs\\"),
             "folder " + P("user\\"), "folder " + P(""), "entry {GUID}", "remembered {GUID}"}),
       {}},
      {"DelAll refuses a drive's root, a folder of Windows and a profile",
       [](UninstallLog& l, FileSnapshot& s, PlanContext& c) {
         c.delAll = true;
         l.progDir = "C:\\Users\\bob\\";
         l.files = {};
         s.AddFolder("C:\\Users\\bob\\");
         s.AddFile("C:\\Users\\bob\\letter.doc");
         c.selfPath = "C:\\Users\\bob\\Uninstall.exe";
         c.logPath = "C:\\Users\\bob\\uninstall.dat";
       },
       Join(MenuAndDesktop(), {"folder C:\\Users\\bob\\", "entry {GUID}", "remembered {GUID}"}),
       {"C:\\Users\\bob\\"}},
      {"DelAll refuses a folder that holds the Windows folder",
       [](UninstallLog& l, FileSnapshot& s, PlanContext& c) {
         c.delAll = true;
         l.progDir = "C:\\";
         l.files = {"demo.exe"};
         s.AddFile("C:\\demo.exe");
         s.AddFile("C:\\WINDOWS\\win.ini");
         c.selfPath = "C:\\Uninstall.exe";
         c.logPath = "C:\\uninstall.dat";
       },
       Join(MenuAndDesktop(), {"file C:\\demo.exe", "entry {GUID}", "remembered {GUID}"}),
       {"C:\\"}},
      {"no plain program folder: nothing of it is touched",
       [](UninstallLog& l, FileSnapshot&, PlanContext&) { l.progDir = "Program Files\\Demo\\"; },
       Join(MenuAndDesktop(), {"file " + P("uninstall.dat"), "self " + P("Uninstall.exe"),
                               "entry {GUID}", "remembered {GUID}"}),
       {"Program Files\\Demo\\"}},
      {"a doubled separator in the program folder still tells the uninstaller's own files",
       [](UninstallLog& l, FileSnapshot&, PlanContext&) {
         l.progDir = "C:\\Program Files\\\\Demo\\";
         l.files = {"Uninstall.exe", "demo.exe", "docs\\a.txt", "docs\\deep\\b.txt"};
       },
       [] {
         std::vector<std::string> steps = Join(MenuAndDesktop(), FilesAndRest());
         for (std::string& step : steps) {
           const size_t at = step.find("Program Files\\Demo");
           if (at != std::string::npos && step.find("nstall.") == std::string::npos)
             step.replace(at, 18, "Program Files\\\\Demo");
         }
         return steps;
       }(),
       {}},
      {"an emptied vendor's folder in Program Files goes after the program folder",
       [](UninstallLog& l, FileSnapshot& s, PlanContext& c) {
         const std::string vendor = "C:\\Program Files\\Vendor\\";
         l.progDir = vendor + "Demo\\";
         l.files = {"demo.exe"};
         s = FileSnapshot();
         s.AddFolder(vendor);
         s.AddFolder(vendor + "Demo\\");
         for (const char* file : {"demo.exe", "uninstall.dat", "Uninstall.exe"}) s.AddFile(vendor + "Demo\\" + file);
         c.selfPath = vendor + "Demo\\Uninstall.exe";
         c.logPath = vendor + "Demo\\uninstall.dat";
       },
       {"file C:\\Program Files\\Vendor\\Demo\\demo.exe", "file C:\\Program Files\\Vendor\\Demo\\uninstall.dat",
        "self C:\\Program Files\\Vendor\\Demo\\Uninstall.exe", "folder C:\\Program Files\\Vendor\\Demo\\",
        "folder C:\\Program Files\\Vendor\\", "entry {GUID}", "remembered {GUID}"},
       {}},
      {"no start-menu folder: its bare link names are nothing to remove, not refusals",
       [=](UninstallLog& l, FileSnapshot&, PlanContext&) {
         l.startMenu = "";
         l.startMenuLinks = {"Demo.lnk", "extra.lnk", "Help.lnk", "Homepage.lnk", "Uninstall.lnk"};
         // Not even a full path is followed when no folder was made.
         l.startMenuLinks.push_back(menu + "Demo.lnk");
       },
       Join({"file " + desktop + "Demo.lnk"}, FilesAndRest()), {}},
      {"folders that copy tasks made in the program folder go when emptied",
       [=](UninstallLog& l, FileSnapshot& s, PlanContext&) {
         l.taskRecords = {"5|" + P("extra\\x.txt"), "5|" + P("extra\\sub\\y.txt"),
                          "5|" + P("top.txt"), "5|C:\\Shared\\Vendor\\z.txt"};
         for (const char* folder : {"extra\\", "extra\\sub\\"}) s.AddFolder(P(folder));
         for (const char* file : {"extra\\x.txt", "extra\\sub\\y.txt", "top.txt"}) s.AddFile(P(file));
         // Outside the program folder nothing tells whether the copy made it.
         s.AddFolder("C:\\Shared\\Vendor\\");
         s.AddFile("C:\\Shared\\Vendor\\z.txt");
       },
       [] {
         std::vector<std::string> steps = {"file C:\\Shared\\Vendor\\z.txt", "file " + P("top.txt"),
                                           "file " + P("extra\\sub\\y.txt"), "file " + P("extra\\x.txt")};
         steps = Join(steps, Join(MenuAndDesktop(), FilesAndRest()));
         const auto docs = std::find(steps.begin(), steps.end(), "folder " + P("docs\\deep\\"));
         steps.insert(docs + 1, "folder " + P("extra\\sub\\"));
         const auto top = std::find(steps.begin(), steps.end(), "folder " + P("docs\\"));
         steps.insert(top + 1, "folder " + P("extra\\"));
         return steps;
       }(),
       {}},
      {"without GUID the entry is named after ProgLink and nothing is remembered",
       [](UninstallLog& l, FileSnapshot&, PlanContext&) { l.guid = ""; },
       [] {
         std::vector<std::string> steps = Join(MenuAndDesktop(), FilesAndRest());
         steps.pop_back();
         steps.back() = "entry Demo";
         return steps;
       }(),
       {}},
  };
}

TEST(UninstallPlanTest, TableOfCases) {
  for (const PlanCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Each case edits fresh copies, so no change carries over into the next one.
    UninstallLog log = BaseLog();
    FileSnapshot snapshot = BaseSnapshot();
    PlanContext context = BaseContext();
    c.change(log, snapshot, context);
    const UninstallPlan plan = MakeUninstallPlan(log, snapshot, context);
    std::vector<std::string> steps, refused;
    for (const PlanStep& step : plan.steps) steps.push_back(Shown(step));
    for (const Refusal& refusal : plan.refusals) refused.push_back(refusal.entry);
    // EXPECT rather than ASSERT lets a case with wrong steps still report its refusals, and the
    // rest of the table still run.
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(refused, c.refused);
  }
}

}  // namespace
}  // namespace quorvel
