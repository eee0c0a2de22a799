// Setup driver: the running-product check and its warning box. The mutex
// is never held: the platform closes it at once, so two installers may run.
#include "driver/running_check.h"

#include <string>

#include "state/setup_state.h"
#include "text/path_text.h"
#include "integration/program_runner.h"
#include "platform/processes.h"
#include "platform/ui.h"
#include "text/joined_text.h"
#include "wizard/text_table.h"

namespace quorvel {

bool CheckProductRunning() {
  SetupState& setup = Setup();
  setup.AlreadyRunning =
      IsProductRunning(setup.MutexString, setup.ProgExe, RunningTest::MutexElseName);
  return setup.AlreadyRunning;
}

bool ContinueDespiteRunningProduct() {
  const std::string text = ReplaceAll(GetText("Requester", "RQ4_Msg"), "$Titel", Setup().Titel) +
                           "\n" + GetText("Requester", "RQ4_Msg2");
  const int answer = platform::ShowMessageBox(
      text, GetText("Requester", "RQ4_Titel"),
      platform::kMbOkCancel | platform::kMbIconWarning | platform::kMbDefButton2);
  return answer != platform::kIdCancel;
}

}  // namespace quorvel
