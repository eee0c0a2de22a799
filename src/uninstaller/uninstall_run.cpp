// Uninstaller: the plan's steps through the platform layer and the
// registry undo. A folder that stays because something is still in it is
// no failure: the user's own files keep their folders.
#include "uninstaller/uninstall_run.h"

#include "platform/files.h"
#include "platform/libraries.h"
#include "text/joined_text.h"
#include "uninstaller/registry_undo.h"

namespace quorvel {

namespace {


// Names a failed registry step in the report: key and value where both are set, otherwise
// whichever one the step has.
std::string Described(const PlanStep& step) {
  return step.name.empty() ? step.path : step.path.empty() ? step.name : step.path + " " + step.name;
}

}  // namespace

DeleteResult DeleteOrScheduleFile(const std::string& path) {
  // A file that is already missing counts as deleted, so a path planned twice, or removed by
  // someone else since the snapshot, is no failure.
  if (platform::DeleteOneFile(path) || !platform::FindEntryExists(path)) return DeleteResult::Deleted;
  return platform::DeleteFileAtRestart(path) ? DeleteResult::AtRestart : DeleteResult::Failed;
}

RunReport RunUninstallPlan(const UninstallPlan& plan, const UninstallLog& log, bool canHandOver,
                           StepObserver* observer) {
  RunReport report;
  const std::string progDir = log.progDir;
  size_t done = 0;
  for (const PlanStep& step : plan.steps) {
    // Starts as Removed for each step, so that kinds without a registry undo pass the common test
    // after the switch. They enter their own failures in the report.
    UndoResult undo = UndoResult::Removed;
    switch (step.kind) {
      case StepKind::DeleteFile:
        switch (DeleteOrScheduleFile(step.path)) {
          case DeleteResult::Deleted: break;
          case DeleteResult::AtRestart: report.atRestart.push_back(step.path); break;
          case DeleteResult::Failed: report.failed.push_back(step.path); break;
        }
        break;
      case StepKind::DeleteSelf:
        if (platform::DeleteOneFile(step.path) || !platform::FindEntryExists(step.path)) break;
        // The image is still there, so it is merely marked: the caller must start the last stage
        // when selfHandedOver is set. Without a hand-over the image waits for a restart.
        if (canHandOver) {
          report.selfHandedOver = true;
        } else if (platform::DeleteFileAtRestart(step.path)) {
          report.atRestart.push_back(step.path);
        } else {
          report.failed.push_back(step.path);
        }
        break;
      case StepKind::RemoveFolder:
        // The result is ignored on purpose, as a folder with something in it may stay. The plan's
        // order, deepest first, is what lets parents become empty in time.
        platform::RemoveEmptyFolder(WithoutBackslash(step.path));
        break;
      case StepKind::RemoveRegistryValue:
        undo = RemoveRegistryValue(step.root, step.path, step.name);
        break;
      case StepKind::UnregisterLibrary: {
        // A library that registered nothing has nothing to unregister either.
        const platform::LibraryOutcome outcome = platform::UnregisterLibrary(step.path).outcome;
        // Outcomes other than Failed are accepted, and the library's file is deleted by its own
        // step later.
        if (outcome == platform::LibraryOutcome::Failed) report.failed.push_back(step.path);
        break;
      }
      case StepKind::RemoveAssociation:
        undo = RemoveAssociation(step.name, step.path, progDir);
        break;
      case StepKind::RemoveUninstallEntry:
        undo = RemoveUninstallEntry(step.name, progDir);
        break;
      case StepKind::RemoveRemembered:
        undo = RemoveRememberedSettings(step.name, progDir);
        break;
    }
    if (undo == UndoResult::Failed) report.failed.push_back(Described(step));
    // Counted after failed steps too, so the observer sees 1 up to the total and the progress bar
    // reaches its end.
    if (observer != nullptr) observer->StepDone(++done, plan.steps.size());
  }
  return report;
}

}  // namespace quorvel
