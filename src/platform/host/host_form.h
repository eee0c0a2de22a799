// Host platform layer, test control of forms: the headless model of every
// form the code under test made (controls with their spec, visibility,
// state, texts and list lines), and the queue of user actions that
// WaitForFormEvent plays back. Only the host build has it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/form.h"

namespace quorvel::host {

struct HostControl {
  platform::ControlSpec spec;
  bool shown = true;  // its own flag; a panel's children show with it
  bool enabled = true;
  bool checked = false;
  std::string text;
  std::vector<std::string> lines;  // list box
  uint64_t progressMaximum = 100, progressPosition = 0;
  platform::Image image;
  std::string streamedFrom;  // rich text: the file streamed in
  bool streamedAsRichText = false;
  std::vector<platform::TreeItem> treeItems;
  int treeSelection = -1;
};

struct HostForm {
  platform::FormSpec spec;
  bool shown = false, enabled = true, closed = false;
  std::vector<int> creationOrder;
  std::map<int, HostControl> controls;
  int focused = 0;

  bool Has(int id) const { return controls.count(id) != 0; }
  const HostControl& At(int id) const { return controls.at(id); }
  // Shown itself and every panel above it shown.
  bool IsVisible(int id) const;
};

// Every form made since the last reset, in order of creation (closed ones too).
const std::vector<HostForm*>& Forms();
// Makes the next CreateForm calls fail.
void FailFormCreation(bool fail);

// A user action: it may change the model (type into a field, tick a box)
// and gives the event the form reports. With none queued, the form reports
// Gone, so that no loop waits forever.
using FormAction = std::function<platform::FormEvent(HostForm& form)>;
void QueueFormAction(FormAction action);
// A click as BM_CLICK gives it: check boxes toggle, radio buttons select
// themselves and clear the others of their group.
void QueueClick(int id);
// Typing into an edit field, then leaving it.
void QueueTypeAndLeave(int id, const std::string& text);
void QueueCloseRequest();
// Selecting a tree's item (-1: none) and then clicking a button.
void QueueSelectAndClick(int treeId, int index, int buttonId);
int QueuedFormActions();

}  // namespace quorvel::host
