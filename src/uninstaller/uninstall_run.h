// Uninstaller: carries out a plan step by step. No failure stops it; the
// report says what could not be removed and what Windows removes at its
// next start.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "uninstaller/uninstall_plan.h"

namespace quorvel {

class StepObserver {
 public:
  virtual void StepDone(size_t done, size_t total) = 0;

 protected:
  ~StepObserver() = default;
};

struct RunReport {
  std::vector<std::string> failed;          // could not be removed
  std::vector<std::string> atRestart;       // removed at the next start of Windows
  bool selfHandedOver = false;              // the uninstaller's image is left to the last stage
};

// `canHandOver`: a later stage deletes the running uninstaller's image once
// it is free; otherwise it is removed at the next start of Windows.
RunReport RunUninstallPlan(const UninstallPlan& plan, const UninstallLog& log, bool canHandOver,
                           StepObserver* observer);

// Deletes a file; one that is in use is left to the next start of Windows.
enum class DeleteResult { Deleted, AtRestart, Failed };
DeleteResult DeleteOrScheduleFile(const std::string& path);

}  // namespace quorvel
