// Uninstaller: the run. It reads uninstall.dat beside the original image,
// checks that the product is not running, asks (without "/Q"), plans and
// removes, and reports. Everything that decides what goes is in the plan.
#include "uninstaller/uninstaller_entry.h"

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "text/path_text.h"
#include "integration/program_runner.h"
#include "text/ascii_case.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "text/joined_text.h"
#include "uninstaller/machine_view.h"
#include "uninstaller/self_removal.h"
#include "uninstaller/uninstall_log_reader.h"
#include "uninstaller/uninstall_plan.h"
#include "uninstaller/uninstall_run.h"
#include "uninstaller/uninstaller_window.h"
#include "wizard/text_table.h"

namespace quorvel {

namespace {

// Without uninstall.dat there are no texts of the installation's language.
const char kNoLogText[] =
    "The uninstall information (uninstall.dat) is missing or cannot be read.\r\n"
    "Nothing was removed.";
const char kAtRestartText[] = "Some files are in use; Windows removes them at its next start.";

struct Arguments {
  bool quiet = false;
  std::string from;                     // the copy: the original's path
  std::string finishImage, finishDir;   // the last stage
};

Arguments ParseArguments(const std::string& commandLine) {
  Arguments arguments;
  const std::vector<std::string> parameters = SplitCommandLine(commandLine);
  // Starts at 1 because the first parameter is the program itself. Unknown parameters are ignored.
  for (size_t i = 1; i < parameters.size(); ++i) {
    const std::string& parameter = parameters[i];
    if (SameIgnoringAsciiCase(parameter, "/Q")) {
      arguments.quiet = true;
    } else if (parameter == "/from" && i + 1 < parameters.size()) {
      // Advancing i consumes the value, so that a path is not read as a switch. A "/from" with
      // nothing behind it, or a "/finish" with fewer than two values, is ignored.
      arguments.from = parameters[++i];
    } else if (parameter == "/finish" && i + 2 < parameters.size()) {
      arguments.finishImage = parameters[++i];
      arguments.finishDir = parameters[++i];
    }
  }
  return arguments;
}

// A log written without some text still gets the English one.
void FillMissingTexts(UninstallLog* log) {
  // Pairs each text field with its key; the loop writes through the pointers into the caller's
  // log.
  struct {
    std::string* text;
    const char* key;
  } const texts[] = {
      {&log->titel, "Titel"},   {&log->msg, "Msg"},       {&log->versionLabel, "Version"},
      {&log->uninstInfo, "UninstInfo"}, {&log->delAll, "DelAll"}, {&log->error, "Error"},
      {&log->status, "Status"}, {&log->ok, "OK"},         {&log->cancel, "Cancel"},
      {&log->ready, "Ready"},
  };
  for (const auto& entry : texts)
    if (entry.text->empty()) *entry.text = GetText("Uninstaller", entry.key);
  // This text is joined from two table entries. The "|" between them becomes a line break in
  // WaitUntilProductEnds.
  if (log->mutex.empty())
    log->mutex = GetText("Requester", "RQ4_Msg") + "|" + GetText("Requester", "RQ4_Msg2");
}

// OK checks again; Cancel gives up.
bool WaitUntilProductEnds(const UninstallLog& log, bool quiet) {
  // The product is tested again after each OK, so answering without closing it brings the question
  // back. A quiet run cannot ask and gives up at the first hit.
  while (IsProductRunning(log.mutexString, log.progExe, RunningTest::MutexOrName)) {
    if (quiet) return false;
    const std::string text = ReplaceAll(ReplaceAll(log.mutex, "$Titel", log.progName), "|", "\n");
    if (platform::ShowMessageBox(text, " " + log.titel,
                                 platform::kMbOkCancel | platform::kMbIconWarning) != platform::kIdOk)
      return false;
  }
  return true;
}

// `original` is the installed uninstaller, even when a temporary copy is running, because
// uninstall.dat lies beside it. `fromCopy` decides whether the image may be left to a last stage.
// Up to RunUninstallPlan nothing is removed, so the early returns leave the installation as it
// was.
int RemoveInstallation(const std::string& original, bool quiet, bool fromCopy) {
  UninstallLog log;
  if (!ReadUninstallLog(FolderPartOf(original) + "uninstall.dat", &log)) {
    if (!quiet) platform::ShowMessageBox(kNoLogText, " Uninstall", platform::kMbOk | platform::kMbIconStop);
    return kNothingRemovedExitCode;
  }
  FillMissingTexts(&log);
  // A quiet run stops because the product runs (2); otherwise the user pressed Cancel (1).
  if (!WaitUntilProductEnds(log, quiet)) return quiet ? kNothingRemovedExitCode : kCancelledExitCode;

  bool delAll = false;
  UninstallerWindow window;
  bool windowShown = false;
  if (!quiet) {
    windowShown = window.Open(log);
    // Without a window a message box asks instead. It offers no DelAll choice, so delAll stays
    // false.
    const bool goAhead =
        windowShown ? window.AskToGoAhead(&delAll)
                    : platform::ShowMessageBox(log.uninstInfo + "\n\n" + log.progName, " " + log.titel,
                                               platform::kMbOkCancel | platform::kMbIconQuestion) ==
                          platform::kIdOk;
    if (!goAhead) {
      window.Close();
      return kCancelledExitCode;
    }
  }

  // Context and snapshot are taken after the answer: delAll belongs to the context, and the user
  // may have kept the question open for a long time.
  const PlanContext context = ContextOfThisMachine(original, delAll);
  const UninstallPlan plan = MakeUninstallPlan(log, SnapshotFor(log, context), context);
  RunReport report = RunUninstallPlan(plan, log, fromCopy, windowShown ? &window : nullptr);
  // The last stage gets the same outermost folder as the plan, since the folders around the image
  // could not become empty while it was there. If that stage cannot be started, the image is
  // deleted or scheduled for the restart here.
  if (report.selfHandedOver &&
      !StartLastStage(original, OutermostFolderToRemove(log.progDir, context.programFilesFolder))) {
    if (DeleteOrScheduleFile(original) == DeleteResult::AtRestart) report.atRestart.push_back(original);
  }

  // Files left to a restart count against the exit code but do not turn the text into an error.
  // With one file in use the user reads the normal status plus the restart line, and the exit code
  // is 3.
  const bool clean = report.failed.empty() && report.atRestart.empty() && plan.refusals.empty();
  if (!quiet) {
    std::string text = report.failed.empty() && plan.refusals.empty() ? log.status : log.error;
    if (!report.atRestart.empty()) text += "\n" + std::string(kAtRestartText);
    if (windowShown) {
      window.ShowResult(text, log.ready);
      window.Close();
    } else {
      platform::ShowMessageBox(text, " " + log.titel, platform::kMbOk);
    }
  }
  return clean ? kUninstalledExitCode : kSomethingLeftExitCode;
}

}  // namespace

int RunUninstaller() {
  // The program runs in up to three stages, told apart by the command line: started by the user it
  // tries to continue from a temporary copy, "/from" marks that copy, and "/finish" the last
  // stage. "/finish" is tested first and reads no log.
  const Arguments arguments = ParseArguments(platform::CommandLineText());
  if (!arguments.finishImage.empty()) {
    FinishSelfRemoval(arguments.finishImage, arguments.finishDir);
    return kUninstalledExitCode;
  }
  if (!arguments.from.empty()) return RemoveInstallation(arguments.from, arguments.quiet, true);
  const std::string self = platform::ModulePath();
  int exitCode = 0;
  // When the copy took over, its exit code is passed on. Otherwise the removal runs from the
  // installed image, which cannot be handed over and may have to wait for a restart.
  if (RunFromTemporaryCopy(self, arguments.quiet, &exitCode)) return exitCode;
  return RemoveInstallation(self, arguments.quiet, false);
}

}  // namespace quorvel
