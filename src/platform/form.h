// Platform layer, forms: a fixed-size top-level window of child controls
// (panels, texts, images, buttons, check boxes, edit fields, a list box, a
// progress bar, Rich Edit boxes, a link text, a tree), each addressed by its
// numeric id, and the wait for the next event. The wizard, the start-menu
// chooser and the uninstaller's window are forms; the host build keeps a
// headless model of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures.h"
#include "platform/ui.h"

namespace quorvel::platform {

using FormHandle = void*;  // nullptr: none

enum class ControlKind : uint8_t {
  Panel,        // a container, no border
  SunkenPanel,  // a container with a thin sunken border
  Text,         // left-aligned static text
  CentredText,
  RightText,    // right-aligned static text
  GroupBox,     // a frame with its caption; controls inside it are the window's
  Image,        // takes the size of the image set into it
  RichText,     // read-only Rich Edit box, wrapping at its width
  RadioButton,
  CheckBox,
  PushButton,
  Edit,         // one line, sunken edge, scrolls horizontally
  ListBox,      // sunken edge, scroll bars when needed
  ProgressBar,  // range 0 to 100, position 0
  Link,         // text in black, RGB(0, 64, 128) under the mouse, hand cursor
  EtchedLine,   // etched horizontal line
  Tree,         // tree view: expand buttons, lines (also at the root), sunken edge, no icons
};

// A font of the form: face, points for the screen's vertical resolution
// (height -MulDiv(points, pixels per inch, 72)), bold or normal.
struct FontSpec {
  const char* face;
  int points;
  bool bold;
};

struct ControlSpec {
  int id;
  ControlKind kind;
  int parent;  // 0: the window, else the id of a panel created before
  Rect rect;   // in 96-ppi pixels of the parent's client area
  int font;    // 0: the default GUI font, else 1 + index into FormSpec::fonts
  std::string text;
  bool white = false;        // paints a white background
  bool startsGroup = false;  // radio button that starts a group
  bool colourRegistered = false;  // black text on white through the window's colour answer
};

struct FormSpec {
  std::string caption;
  int clientWidth, clientHeight;  // 96-ppi pixels; scaled with the screen
  bool systemMenu;                // close box; otherwise a bare caption bar
  const FontSpec* fonts;
  int fontCount;
  FormHandle owner;  // centred over it when given, else on the screen
};

// Builds the window invisible; nullptr when it or its control container
// cannot be made.
FormHandle CreateForm(const FormSpec& spec);
// A control that cannot be made is missing: operations on it do nothing
// and read as empty or unchecked. False when it was not made.
bool AddControl(FormHandle form, const ControlSpec& spec);
void ShowForm(FormHandle form);
void EnableForm(FormHandle form, bool enabled);
void CloseForm(FormHandle form);

void ShowControl(FormHandle form, int id, bool shown);
void EnableControl(FormHandle form, int id, bool enabled);
void FocusControl(FormHandle form, int id);
void SetControlText(FormHandle form, int id, const std::string& text);
std::string ControlText(FormHandle form, int id);
bool IsControlChecked(FormHandle form, int id);
void SetControlChecked(FormHandle form, int id, bool checked);
// List box: insert at `index` (-1: at the end), replace the line at `index`.
void InsertListLine(FormHandle form, int id, int index, const std::string& text);
void ReplaceListLine(FormHandle form, int id, int index, const std::string& text);
// Progress bar: the minimum stays 0; any 64-bit range is shown in proportion.
void SetProgressMaximum(FormHandle form, int id, uint64_t maximum);
void SetProgressPosition(FormHandle form, int id, uint64_t position);
// The control shows the image from its top-left corner and takes its size;
// on a finer screen a smoothed copy scaled with the layout (the form's own,
// released with it). The caller keeps the image and frees it after the form.
void SetControlImage(FormHandle form, int id, const Image& image);
// Streams the file into a Rich Edit box, replacing its content: rich text
// or plain 8-bit text. Nothing changes when the file does not open.
void StreamFileIntoRichText(FormHandle form, int id, const std::string& path, bool richText);
// Whether a Rich Edit box holds any text.
bool RichTextIsEmpty(FormHandle form, int id);

// A tree's items in order, each at the top or under an earlier item.
struct TreeItem {
  std::string text;
  int parent;  // index of an earlier item; -1: at the top
};
// Replaces the tree's items; nothing is selected, every branch closed.
void SetTreeItems(FormHandle form, int id, const std::vector<TreeItem>& items);
// Selects the item by its index, opening the branches above it; -1: none.
void SelectTreeItem(FormHandle form, int id, int index);
// The index of the selected item; -1 when none is.
int SelectedTreeItem(FormHandle form, int id);

// A message box modal to the form (MessageBoxA with the form's window as
// owner); the button's id, 0 on failure.
int ShowMessageBoxOver(FormHandle owner, const std::string& text, const std::string& caption,
                       uint32_t style);

enum class FormEventKind {
  Click,         // push button, radio button, check box or link clicked
  FocusLost,     // an edit field gave up the keyboard focus
  CloseRequest,  // Alt+F4, or the close box where there is one
  Gone,          // the window no longer exists (nothing more will come)
};
struct FormEvent {
  FormEventKind kind;
  int control;  // 0 for CloseRequest and Gone
};
// Waits for the next event of the form that the caller acts on; the
// form's other messages are handled on the way.
FormEvent WaitForFormEvent(FormHandle form);
// Repaints the form and discards every event made meanwhile, clicks
// included: the drain of long steps.
void DrainFormEvents(FormHandle form);

}  // namespace quorvel::platform
