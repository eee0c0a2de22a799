// Host platform layer, user interface: no windows. Message boxes and the
// list chooser are recorded and answered from queues the test fills; with
// nothing queued a box answers its first button and the chooser its first
// item.
#include <deque>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/ui.h"

namespace quorvel {
namespace {

struct UiState {
  std::vector<host::MessageBoxCall> boxes;
  std::deque<int> boxAnswers;
  std::vector<host::ChooserCall> choosers;
  std::deque<int> chooserAnswers;
  int drains = 0;
};

UiState& State() {
  static UiState state;
  return state;
}

int FirstButton(uint32_t style) {
  switch (style & 0xF) {
    case 2: return 3;  // MB_ABORTRETRYIGNORE: IDABORT
    case 3:            // MB_YESNOCANCEL
    case platform::kMbYesNo: return platform::kIdYes;
    case 5: return 4;  // MB_RETRYCANCEL: IDRETRY
    default: return platform::kIdOk;
  }
}

}  // namespace

namespace host {

void QueueMessageBoxAnswer(int id) { State().boxAnswers.push_back(id); }
const std::vector<MessageBoxCall>& MessageBoxCalls() { return State().boxes; }
void QueueChooserAnswer(int index) { State().chooserAnswers.push_back(index); }
const std::vector<ChooserCall>& ChooserCalls() { return State().choosers; }
int DrainEventCalls() { return State().drains; }

namespace detail {
void ResetUi() { State() = UiState(); }
}  // namespace detail
}  // namespace host

namespace platform {

int ShowMessageBoxOver(FormHandle owner, const std::string& text, const std::string& caption,
                       uint32_t style) {
  UiState& state = State();
  state.boxes.push_back(host::MessageBoxCall{text, caption, style, owner});
  if (state.boxAnswers.empty()) return FirstButton(style);
  int answer = state.boxAnswers.front();
  state.boxAnswers.pop_front();
  return answer;
}

int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t style) {
  return ShowMessageBoxOver(nullptr, text, caption, style);
}

int RunListChooser(const ListChooserLayout& layout, const std::vector<std::string>& items) {
  UiState& state = State();
  state.choosers.push_back(host::ChooserCall{layout, items});
  int answer = 0;
  if (!state.chooserAnswers.empty()) {
    answer = state.chooserAnswers.front();
    state.chooserAnswers.pop_front();
  }
  // An empty list leaves nothing to select (CB_GETCURSEL gives CB_ERR).
  return items.empty() ? -1 : answer;
}

void DrainEvents() { ++State().drains; }

}  // namespace platform
}  // namespace quorvel
