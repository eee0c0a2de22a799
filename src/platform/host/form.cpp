// Host platform layer, forms: no windows. Each form is a model that records
// what the code under test made and set; WaitForFormEvent plays back the
// actions a test queued. Rich text boxes keep the streamed file's bytes as
// their text (no rich-text parsing here).
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/form.h"
#include "platform/host/host_control.h"
#include "platform/host/host_form.h"
#include "platform/host/host_state.h"
#include "platform/ui.h"

namespace quorvel {
namespace {

// Keeps each form as a HostForm in memory, where the code under test sets values and a test reads
// them back. A form handle is a plain pointer to that model, and the control calls reach their
// control through ControlOf, which finds nothing for a closed form or an unknown id. Tests queue
// actions beforehand in one queue shared by all forms; WaitForFormEvent takes the first, runs it
// on its form and returns the resulting event. Closing only marks a form, so it can still be
// examined until ResetForms destroys the models and with them the validity of all handles.
struct FormsState {
  std::vector<std::unique_ptr<host::HostForm>> owned;
  std::vector<host::HostForm*> forms;
  std::deque<host::FormAction> actions;
  bool failCreation = false;
};

FormsState& State() {
  static FormsState state;
  return state;
}

host::HostForm* FormOf(platform::FormHandle form) { return static_cast<host::HostForm*>(form); }

// The common guard of the control calls: nullptr for no form, a closed form or an id that was not
// added, which the callers turn into doing nothing or an empty answer.
host::HostControl* ControlOf(platform::FormHandle form, int id) {
  host::HostForm* model = FormOf(form);
  if (model == nullptr || model->closed) return nullptr;
  auto found = model->controls.find(id);
  return found == model->controls.end() ? nullptr : &found->second;
}

// The radio buttons of one group: from the one that starts it to the next
// that starts another, among the children of the same parent.
void SelectRadio(host::HostForm& form, int id) {
  // Creation order, not the id, decides what belongs together. With buttons 10 (starts a group),
  // 11, 12 (starts a group) and 13, a click on 11 finds 10 as its start, clears 10, checks 11 and
  // stops at 12, so the second group keeps its choice.
  const int parent = form.At(id).spec.parent;
  std::vector<int> siblings;
  for (int other : form.creationOrder) {
    const host::HostControl& control = form.At(other);
    if (control.spec.parent == parent && control.spec.kind == platform::ControlKind::RadioButton)
      siblings.push_back(other);
  }
  int groupStart = 0;
  // Remembers the last starter up to and including the clicked button. A group therefore needs a
  // first button with startsGroup set; without one groupStart stays 0 and no button changes.
  for (int other : siblings) {
    if (form.At(other).spec.startsGroup) groupStart = other;
    if (other == id) break;
  }
  bool inGroup = false;
  for (int other : siblings) {
    // The starter is tested first so that its own startsGroup flag does not end the group it
    // opens.
    if (other == groupStart) inGroup = true;
    else if (inGroup && form.At(other).spec.startsGroup) break;
    if (inGroup) form.controls[other].checked = other == id;
  }
}

}  // namespace

namespace host {

// Climbs from the control through its panels to the window, id 0; one hidden or unknown link makes
// the control invisible. The form's own shown flag is not looked at.
bool HostForm::IsVisible(int id) const {
  for (int current = id; current != 0; current = At(current).spec.parent) {
    if (!Has(current) || !At(current).shown) return false;
  }
  return true;
}

// Lists the forms in the order of their creation, closed ones included.
const std::vector<HostForm*>& Forms() { return State().forms; }
void FailFormCreation(bool fail) { State().failCreation = fail; }
void QueueFormAction(FormAction action) { State().actions.push_back(std::move(action)); }

// The change happens when WaitForFormEvent runs the action, not when it is queued. The check mark
// is set before the event is returned, so the code that handles the click already reads the new
// state.
void QueueClick(int id) {
  QueueFormAction([id](HostForm& form) {
    if (form.Has(id)) {
      HostControl& control = form.controls[id];
      if (control.spec.kind == platform::ControlKind::CheckBox) control.checked = !control.checked;
      if (control.spec.kind == platform::ControlKind::RadioButton) SelectRadio(form, id);
    }
    return platform::FormEvent{platform::FormEventKind::Click, id};
  });
}

void QueueTypeAndLeave(int id, const std::string& text) {
  // Copies the text into the action, because the caller's string may be gone by the time it runs.
  QueueFormAction([id, text](HostForm& form) {
    if (form.Has(id)) form.controls[id].text = text;
    return platform::FormEvent{platform::FormEventKind::FocusLost, id};
  });
}

void QueueCloseRequest() {
  QueueFormAction([](HostForm&) { return platform::FormEvent{platform::FormEventKind::CloseRequest, 0}; });
}

// Selecting makes no event of its own, so the caller sees just the button's click and then asks
// for the selection. The index is stored unchecked and should fit the items the tree has by then.
void QueueSelectAndClick(int treeId, int index, int buttonId) {
  QueueFormAction([treeId, index, buttonId](HostForm& form) {
    if (form.Has(treeId)) form.controls[treeId].treeSelection = index;
    return platform::FormEvent{platform::FormEventKind::Click, buttonId};
  });
}

// Lets a test confirm that its whole script was played: 0 means nothing is left over.
int QueuedFormActions() { return static_cast<int>(State().actions.size()); }

namespace detail {
void ResetForms() { State() = FormsState(); }
}  // namespace detail
}  // namespace host

namespace platform {

FormHandle CreateForm(const FormSpec& spec) {
  FormsState& state = State();
  if (state.failCreation) return nullptr;
  // Each model has its own allocation, so its address, which is the handle, stays the same while
  // the vector grows.
  state.owned.push_back(std::make_unique<host::HostForm>());
  host::HostForm* form = state.owned.back().get();
  form->spec = spec;
  state.forms.push_back(form);
  return form;
}

// Refuses an id that is already taken, leaving the first control as it is, and a parent that was
// not added before; so panels must come before their contents. A parent of 0 is the window.
bool AddControl(FormHandle form, const ControlSpec& spec) {
  host::HostForm* model = FormOf(form);
  if (model == nullptr || model->Has(spec.id)) return false;
  if (spec.parent != 0 && !model->Has(spec.parent)) return false;
  host::HostControl control;
  control.spec = spec;
  control.text = spec.text;
  model->controls[spec.id] = control;
  // SelectRadio depends on this order to tell the radio groups apart.
  model->creationOrder.push_back(spec.id);
  return true;
}

void ShowForm(FormHandle form) {
  if (host::HostForm* model = FormOf(form)) model->shown = true;
}
void EnableForm(FormHandle form, bool enabled) {
  if (host::HostForm* model = FormOf(form)) model->enabled = enabled;
}
void CloseForm(FormHandle form) {
  // From here on the control calls do nothing and WaitForFormEvent reports Gone.
  if (host::HostForm* model = FormOf(form)) model->closed = true;
}

void ShowControl(FormHandle form, int id, bool shown) {
  if (host::HostControl* control = ControlOf(form, id)) control->shown = shown;
}
void EnableControl(FormHandle form, int id, bool enabled) {
  if (host::HostControl* control = ControlOf(form, id)) control->enabled = enabled;
}
void FocusControl(FormHandle form, int id) {
  if (ControlOf(form, id) != nullptr) FormOf(form)->focused = id;
}
void SetControlText(FormHandle form, int id, const std::string& text) {
  if (host::HostControl* control = ControlOf(form, id)) control->text = text;
}
std::string ControlText(FormHandle form, int id) {
  host::HostControl* control = ControlOf(form, id);
  return control == nullptr ? "" : control->text;
}
bool IsControlChecked(FormHandle form, int id) {
  host::HostControl* control = ControlOf(form, id);
  return control != nullptr && control->checked;
}
// Changes this one control only; unlike a queued click on a radio button, it does not clear the
// others of the group.
void SetControlChecked(FormHandle form, int id, bool checked) {
  if (host::HostControl* control = ControlOf(form, id)) control->checked = checked;
}

void InsertListLine(FormHandle form, int id, int index, const std::string& text) {
  host::HostControl* control = ControlOf(form, id);
  if (control == nullptr) return;
  std::vector<std::string>& lines = control->lines;
  // An index past the end appends just as -1 does: with two lines, 1 inserts between them, while 2
  // and 5 both append.
  if (index < 0 || static_cast<size_t>(index) >= lines.size()) lines.push_back(text);
  else lines.insert(lines.begin() + index, text);
}
void ReplaceListLine(FormHandle form, int id, int index, const std::string& text) {
  host::HostControl* control = ControlOf(form, id);
  if (control != nullptr && index >= 0 && static_cast<size_t>(index) < control->lines.size())
    control->lines[index] = text;
}

// Maximum and position are kept exactly as given, without scaling or clamping, so tests can
// compare the full 64-bit values.
void SetProgressMaximum(FormHandle form, int id, uint64_t maximum) {
  if (host::HostControl* control = ControlOf(form, id)) control->progressMaximum = maximum;
}
void SetProgressPosition(FormHandle form, int id, uint64_t position) {
  if (host::HostControl* control = ControlOf(form, id)) control->progressPosition = position;
}
void SetControlImage(FormHandle form, int id, const Image& image) {
  host::HostControl* control = ControlOf(form, id);
  // An empty image changes nothing, so an earlier image and its size stay.
  if (control == nullptr || image.Empty()) return;
  control->image = image;
  control->spec.rect.width = image.width;
  control->spec.rect.height = image.height;
}

void StreamFileIntoRichText(FormHandle form, int id, const std::string& path, bool richText) {
  host::HostControl* control = ControlOf(form, id);
  if (control == nullptr) return;
  std::ifstream in(host::HostPath(path), std::ios::binary);
  // Checked before the text is touched, which keeps the old content when the file does not open.
  if (!in) return;
  control->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  control->streamedFrom = path;
  // Only noted for tests; the bytes are loaded the same way for both kinds.
  control->streamedAsRichText = richText;
}

bool RichTextIsEmpty(FormHandle form, int id) {
  host::HostControl* control = ControlOf(form, id);
  return control == nullptr || control->text.empty();
}

void SetTreeItems(FormHandle form, int id, const std::vector<TreeItem>& items) {
  host::HostControl* control = ControlOf(form, id);
  if (control == nullptr) return;
  control->treeItems = items;
  // An old index would point at some other item of the new list.
  control->treeSelection = -1;
}
void SelectTreeItem(FormHandle form, int id, int index) {
  host::HostControl* control = ControlOf(form, id);
  if (control == nullptr) return;
  // An index outside the items clears the selection, the same as -1.
  const bool known = index >= 0 && static_cast<size_t>(index) < control->treeItems.size();
  control->treeSelection = known ? index : -1;
}
int SelectedTreeItem(FormHandle form, int id) {
  host::HostControl* control = ControlOf(form, id);
  return control == nullptr ? -1 : control->treeSelection;
}

FormEvent WaitForFormEvent(FormHandle form) {
  host::HostForm* model = FormOf(form);
  FormsState& state = State();
  // An empty queue gives Gone instead of waiting, so an event loop under test ends when the script
  // runs out. When the form is closed the queue is left untouched, and its remaining actions go to
  // the next form that waits.
  if (model == nullptr || model->closed || state.actions.empty())
    return FormEvent{FormEventKind::Gone, 0};
  // The action leaves the queue before it runs, so it is not counted by QueuedFormActions during
  // its own run and may itself queue more.
  host::FormAction action = std::move(state.actions.front());
  state.actions.pop_front();
  return action(*model);
}

void DrainFormEvents(FormHandle) { DrainEvents(); }

}  // namespace platform
}  // namespace quorvel
