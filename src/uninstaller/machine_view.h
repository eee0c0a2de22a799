// Uninstaller: what the plan needs to know about this machine, taken
// through the platform layer: its well-known folders and the files and
// folders that the log names.
#pragma once
#include <string>

#include "uninstaller/uninstall_plan.h"

namespace quorvel {

PlanContext ContextOfThisMachine(const std::string& selfPath, bool delAll);
// The program folder's whole tree, every path the log names, and the
// folders above each of them.
FileSnapshot SnapshotFor(const UninstallLog& log, const PlanContext& context);

}  // namespace quorvel
