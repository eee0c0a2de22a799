// Uninstaller: its window, a form in the wizard's fonts and look. It shows
// what is removed, offers DelAll, and shows the progress and the result.
#pragma once
#include <cstddef>
#include <string>

#include "platform/form.h"
#include "uninstaller/uninstall_log_reader.h"
#include "uninstaller/uninstall_run.h"

namespace quorvel {

// Control ids: 200 + the place in the window's control table.
enum class UninstallerControl {
  HeaderBand = 201,
  InfoText,
  MessageText,
  ProductName,
  VersionText,
  DelAllCheckbox,
  StatusText,
  ProgressBar,
  SeparatorLine,
  OkButton,
  CancelButton,
};

class UninstallerWindow : public StepObserver {
 public:
  // Builds and shows the window; false when it cannot be made.
  bool Open(const UninstallLog& log);
  // Waits for OK (true, with the DelAll choice) or Cancel and closing (false).
  bool AskToGoAhead(bool* delAll);
  void StepDone(size_t done, size_t total) override;
  // The result, and OK relabelled as Ready; waits until it is pressed.
  void ShowResult(const std::string& text, const std::string& readyText);
  void Close();

 private:
  platform::FormHandle form_ = nullptr;
};

}  // namespace quorvel
