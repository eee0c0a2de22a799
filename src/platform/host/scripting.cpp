// Host platform layer, scripting: no engine runs. Each hand-over is
// recorded with its language and text; the test decides whether there is
// an engine and what it answers.
#include <string>
#include <vector>

#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/scripting.h"

namespace quorvel {
namespace {

struct ScriptState {
  bool available = true;
  bool started = false;
  platform::ScriptOutcome answer{platform::ScriptOutcome::Ran};
  std::vector<host::ScriptRun> runs;
};

ScriptState& State() {
  static ScriptState state;
  return state;
}

}  // namespace

namespace host {
void SetScriptEngineAvailable(bool available) { State().available = available; }
void SetScriptAnswer(const platform::ScriptOutcome& answer) { State().answer = answer; }
const std::vector<ScriptRun>& ScriptRuns() { return State().runs; }
namespace detail {
void ResetScripting() { State() = ScriptState(); }
}  // namespace detail
}  // namespace host

namespace platform {

bool StartScriptEngine() {
  State().started = State().available;
  return State().started;
}

void EndScriptEngine() { State().started = false; }

ScriptOutcome RunScriptCode(const std::string& language, const std::string& text,
                            uint32_t timeoutMilliseconds) {
  if (!State().started) return ScriptOutcome{ScriptOutcome::NoEngine};
  State().runs.push_back(host::ScriptRun{language, text, timeoutMilliseconds});
  return State().answer;
}

}  // namespace platform
}  // namespace quorvel
