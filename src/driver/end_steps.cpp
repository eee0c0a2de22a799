// Setup driver: what follows the wizard, in its fixed order. Above the
// platform layer.
#include "driver/end_steps.h"

#include "driver/entry.h"
#include "driver/helper_programs.h"
#include "state/setup_state.h"
#include "integration/folders.h"
#include "integration/program_runner.h"
#include "platform/shell.h"
#include "wizard/wizard_window.h"

namespace quorvel {

void RunEndSteps(bool cancelled) {
  const SetupState& setup = Setup();
  CloseWizardWindow();
  if (!cancelled) RunHelperAfterInstall();
  RemoveExtractDir();
  // A file waiting for the next start of Windows asks as Reboot does; the
  // program is not started, as its new files are not all in place yet.
  if (setup.Reboot || setup.RestartScheduled) {
    platform::PromptForRestart();
    return;
  }
  // The program starts without ProgParameter, which only its shortcuts carry.
  const std::string program = setup.InstallDir + setup.ProgExe;
  if (setup.StartProg && FileExists(program, false))
    StartProgram(program, "", setup.InstallDir, false, false);
}

}  // namespace quorvel
