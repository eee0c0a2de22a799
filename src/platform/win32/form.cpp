// Win32 platform layer, forms: the fixed-size window with its child
// controls, scaled with the screen's pixels per inch (exact table values at
// 96), its colour answers, the link text, and the event queue that the
// window procedures fill and WaitForFormEvent empties.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/win32/form_window.h"
#include "platform/win32/rich_text.h"
#include "platform/win32/screen_scale.h"
#include "platform/win32/window_subclass.h"

namespace quorvel::platform {
namespace {

const char kFormClass[] = "QuorvelForm";
const char kPanelClass[] = "QuorvelPanel";
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kLinkHover = RGB(0, 64, 128);
using win32::kBasePixelsPerInch;
// Progress bars take an int range: larger totals are shown shifted down.
constexpr uint64_t kProgressRangeLimit = 0x3FFFFFFF;

struct Control {
  int id = 0;
  HWND window = nullptr;
  ControlKind kind;
  bool white = false;
  bool colourRegistered = false;
  Image scaledImage;  // owned: the image as a finer screen shows it
};

struct FormState {
  HWND window = nullptr;
  int pixelsPerInch = kBasePixelsPerInch;
  std::vector<HFONT> fonts;  // owned
  win32::GuiFont defaultFont;
  HBRUSH whiteBrush = nullptr;
  // A form has a few dozen controls: lists searched in order serve as well
  // as ordered maps, without the maps' code in the stub.
  std::vector<Control> controls;        // one per id
  std::vector<std::pair<HWND, int>> ids;  // every window made for an id
  std::vector<FormEvent> events;  // oldest first; a few at a time
  // One shift for the whole form, not one for each bar: the latest SetProgressMaximum decides how
  // later positions are reduced.
  int progressShift = 0;
  HWND hoveredLink = nullptr;
  // Set when the window receives WM_DESTROY. It ends the wait for events and keeps CloseForm from
  // destroying the window a second time.
  bool closed = false;
};

FormState* StateOf(FormHandle form) { return static_cast<FormState*>(form); }

// Gives nullptr until FormProc has stored the pointer during WM_NCCREATE. Windows sends some
// messages before that one, so the window procedures test the result before using it.
FormState* StateOfWindow(HWND window) {
  return reinterpret_cast<FormState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

int Scale(const FormState& state, int value) {
  return win32::ScaleToScreen(value, state.pixelsPerInch);
}

Control* ControlOfId(FormState* state, int id) {
  for (Control& control : state->controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

HWND WindowOf(FormHandle form, int id) {
  FormState* state = StateOf(form);
  if (state == nullptr) return nullptr;
  const Control* control = ControlOfId(state, id);
  return control == nullptr ? nullptr : control->window;
}

// The id a window of the form was made for; null for any other window.
const int* IdOfWindow(const FormState* state, HWND window) {
  for (const auto& [made, id] : state->ids) {
    if (made == window) return &id;
  }
  return nullptr;
}

const Control* ControlOfWindow(FormState* state, HWND window) {
  const int* id = IdOfWindow(state, window);
  return id == nullptr ? nullptr : ControlOfId(state, *id);
}

// A negative height asks for the character height without the internal leading, which is what a
// point size means. For 8 points this gives -11 at 96 pixels per inch and -16 at 144. A face name
// longer than the LOGFONT field is cut to fit, with its closing zero.
HFONT MakeFont(const FontSpec& font, int pixelsPerInch) {
  LOGFONTA logical = {};
  logical.lfHeight = -MulDiv(font.points, pixelsPerInch, 72);
  logical.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  logical.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(logical.lfFaceName, font.face, LF_FACESIZE);
  return CreateFontIndirectA(&logical);
}

// A picture on a finer screen is scaled with the layout, smoothed, so that
// it fills the place made for it; at 96 ppi it is shown as it is.
HBITMAP ScaledBitmap(const Image& image, int width, int height) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  // Made from the screen's context, because a new memory context holds a monochrome bitmap and
  // would give a monochrome copy.
  HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  bool drawn = false;
  if (scaled != nullptr && from != nullptr && to != nullptr) {
    HGDIOBJ oldFrom = SelectObject(from, image.handle), oldTo = SelectObject(to, scaled);
    SetStretchBltMode(to, HALFTONE);
    SetBrushOrgEx(to, 0, 0, nullptr);  // as HALFTONE needs after the mode is set
    drawn = StretchBlt(to, 0, 0, width, height, from, 0, 0, image.width, image.height, SRCCOPY);
    // Both bitmaps must leave their contexts before these are deleted: a bitmap still selected can
    // be neither deleted nor shown elsewhere.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  if (from != nullptr) DeleteDC(from);
  if (to != nullptr) DeleteDC(to);
  ReleaseDC(nullptr, screen);
  if (!drawn && scaled != nullptr) {
    DeleteObject(scaled);
    scaled = nullptr;
  }
  return scaled;
}

// Returns a new picture that the caller must release, or an empty Image when scaling fails, in
// which case SetControlImage shows the original. Icons go through CopyImage, which keeps their
// transparency; the flags of 0 leave the source icon alive.
Image ScaledImage(const FormState& state, const Image& image) {
  const int width = Scale(state, image.width), height = Scale(state, image.height);
  if (image.kind == ImageKind::Icon) {
    HANDLE icon = CopyImage(image.handle, IMAGE_ICON, width, height, 0);
    return icon == nullptr ? Image{} : Image{icon, ImageKind::Icon, width, height};
  }
  HBITMAP bitmap = ScaledBitmap(image, width, height);
  return bitmap == nullptr ? Image{} : Image{bitmap, ImageKind::Bitmap, width, height};
}

// Events wait in order of arrival. Control 0 stands for the form itself, as in a close request.
void Queue(FormState* state, FormEventKind kind, int control) {
  state->events.push_back(FormEvent{kind, control});
  // A message sent from another thread (a focus change from outside) is
  // handled inside GetMessage, which then goes on waiting: a posted no-op
  // lets the wait see the event.
  if (InSendMessage()) PostMessageA(state->window, WM_NULL, 0, 0);
}

// Colour requests of the controls: white controls and the registered
// check box are answered here; everything else is left to the default.
bool AnswerColour(FormState* state, HDC dc, HWND control, LRESULT* brush) {
  const Control* item = ControlOfWindow(state, control);
  if (item == nullptr) return false;
  // Links are answered before the white test, so they take the button-face background even when
  // the white flag is set. Neither this brush nor whiteBrush passes to the control: the first
  // belongs to the system, the second to the form until CloseForm.
  if (item->kind == ControlKind::Link) {
    SetTextColor(dc, control == state->hoveredLink ? kLinkHover : kBlack);
    SetBkMode(dc, TRANSPARENT);
    *brush = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    return true;
  }
  if (!item->white && !item->colourRegistered) return false;
  if (item->colourRegistered) SetTextColor(dc, kBlack);
  SetBkColor(dc, kWhite);
  *brush = reinterpret_cast<LRESULT>(state->whiteBrush);
  return true;
}

// What the form and its panels share: commands, notifications and colour
// requests of any control end up in the form's state.
bool HandleControlMessage(FormState* state, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result) {
  switch (message) {
    case WM_COMMAND: {
      HWND control = reinterpret_cast<HWND>(lParam);
      const Control* item = control != nullptr ? ControlOfWindow(state, control) : nullptr;
      if (item == nullptr) return false;
      const int id = *IdOfWindow(state, control);
      const int code = HIWORD(wParam);
      if (code == BN_CLICKED &&
          (item->kind == ControlKind::PushButton || item->kind == ControlKind::RadioButton ||
           item->kind == ControlKind::CheckBox)) {
        Queue(state, FormEventKind::Click, id);
      } else if (code == EN_KILLFOCUS && item->kind == ControlKind::Edit) {
        Queue(state, FormEventKind::FocusLost, id);
      }
      *result = 0;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      return AnswerColour(state, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                          result);
    default:
      return false;
  }
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state arrives as the last argument of CreateWindowExA and is stored here, so that the
  // later messages of the creation can already find it. At this point state->window is still null;
  // CreateForm sets it once the call returns.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  FormState* state = StateOfWindow(window);
  if (state != nullptr) {
    LRESULT result;
    if (HandleControlMessage(state, message, wParam, lParam, &result)) return result;
    if (message == WM_CLOSE) {  // destroyed by CloseForm, not here
      Queue(state, FormEventKind::CloseRequest, 0);
      return 0;
    }
    // This also happens without CloseForm, for example when the owner window is destroyed and
    // takes its owned windows with it. The flag then makes WaitForFormEvent return Gone once the
    // queue is empty.
    if (message == WM_DESTROY) state->closed = true;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Panels are containers: they pass their children's messages to the form,
// and paint their own background, white or the button-face colour.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  // Going to the root window reaches the form however deeply panels are nested, so a panel needs
  // no state pointer of its own.
  FormState* state = StateOfWindow(GetAncestor(panel, GA_ROOT));
  if (state != nullptr) {
    LRESULT result;
    if (HandleControlMessage(state, message, wParam, lParam, &result)) return result;
    if (message == WM_ERASEBKGND) {
      const Control* item = ControlOfWindow(state, panel);
      RECT client;
      GetClientRect(panel, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client,
               item != nullptr && item->white ? state->whiteBrush
                                              : GetSysColorBrush(COLOR_BTNFACE));
      // Nonzero tells Windows that the background is done. The panel class has no brush, so the
      // default handling would leave it unpainted.
      return 1;
    }
  }
  return DefWindowProcA(panel, message, wParam, lParam);
}

// The link text: hand cursor, hover colour, and a click when the button is
// released over it.
LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
  FormState* state = StateOfWindow(GetAncestor(link, GA_ROOT));
  if (state != nullptr) {
    switch (message) {
      case WM_SETCURSOR:
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
        return TRUE;
      case WM_MOUSEMOVE:
        if (state->hoveredLink != link) {
          state->hoveredLink = link;
          TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, link, 0};
          TrackMouseEvent(&track);
          InvalidateRect(link, nullptr, TRUE);
        }
        break;
      case WM_MOUSELEAVE:
        state->hoveredLink = nullptr;
        InvalidateRect(link, nullptr, TRUE);
        break;
      case WM_LBUTTONUP: {
        RECT client;
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (GetClientRect(link, &client) && PtInRect(&client, point))
          if (const int* id = IdOfWindow(state, link)) Queue(state, FormEventKind::Click, *id);
        break;
      }
    }
  }
  return win32::CallReplacedProcedure(link, message, wParam, lParam);
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSA existing;
  if (GetClassInfoA(instance, kFormClass, &existing)) return true;
  WNDCLASSA form = {};
  form.lpfnWndProc = FormProc;
  form.hInstance = instance;
  form.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  form.hIcon = win32::ProgramIcon(instance);
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kFormClass;
  WNDCLASSA panel = form;
  panel.lpfnWndProc = PanelProc;
  panel.hbrBackground = nullptr;  // each panel paints its own colour
  panel.lpszClassName = kPanelClass;
  return RegisterClassA(&form) != 0 && RegisterClassA(&panel) != 0;
}

struct Creation {
  const char* className;
  DWORD style;
  DWORD extendedStyle;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// By ControlKind, in its order; a constant table, where the answers of a
// switch would each be a copy of a writable one.
constexpr Creation kCreations[] = {
    {kPanelClass, kChild, WS_EX_CONTROLPARENT},                     // Panel
    {kPanelClass, kChild, WS_EX_CONTROLPARENT | WS_EX_STATICEDGE},  // SunkenPanel
    {"STATIC", kChild | SS_LEFT, 0},                                // Text
    {"STATIC", kChild | SS_CENTER, 0},                              // CentredText
    {"STATIC", kChild | SS_RIGHT, 0},                               // RightText
    {"BUTTON", kChild | BS_GROUPBOX, 0},                            // GroupBox
    {"STATIC", kChild | SS_BITMAP, 0},                              // Image
    {nullptr,  // RichText: the class of the Rich Edit library that loaded
     kChild | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
         ES_NOHIDESEL,
     WS_EX_CLIENTEDGE},
    {"BUTTON", kChild | WS_TABSTOP | BS_AUTORADIOBUTTON, 0},        // RadioButton
    {"BUTTON", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0},           // CheckBox
    {"BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},             // PushButton
    {"EDIT", kChild | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE},  // Edit
    {"LISTBOX", kChild | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT,
     WS_EX_CLIENTEDGE},                                             // ListBox
    {PROGRESS_CLASSA, kChild, 0},                                   // ProgressBar
    {"STATIC", kChild | SS_NOTIFY | SS_LEFT, 0},                    // Link
    {"STATIC", kChild | SS_ETCHEDHORZ, 0},                          // EtchedLine
    {WC_TREEVIEWA, kChild | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
     WS_EX_CLIENTEDGE},                                             // Tree
};
static_assert(sizeof(kCreations) / sizeof(kCreations[0]) == size_t(ControlKind::Tree) + 1,
              "one creation for each kind of control");

Creation CreationOf(const ControlSpec& spec) {
  Creation creation = kCreations[size_t(spec.kind)];
  if (spec.kind == ControlKind::RichText) creation.className = RichTextClassName();
  if (spec.kind == ControlKind::RadioButton && spec.startsGroup) creation.style |= WS_GROUP;
  return creation;
}

}  // namespace

namespace win32 {

// Gives nullptr for no form as well as for one whose window is gone, so CreateForm can pass
// spec.owner through without a test of its own.
HWND FormWindow(FormHandle form) {
  FormState* state = StateOf(form);
  return state == nullptr || state->closed ? nullptr : state->window;
}

HWND FormControlWindow(FormHandle form, int id) { return WindowOf(form, id); }

HICON ProgramIcon(HINSTANCE instance) { return LoadIconA(instance, MAKEINTRESOURCEA(1)); }

}  // namespace win32

FormHandle CreateForm(const FormSpec& spec) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!RegisterClasses(instance)) return nullptr;
  auto* state = new FormState;
  state->pixelsPerInch = win32::ScreenPixelsPerInch();
  state->whiteBrush = CreateSolidBrush(kWhite);
  state->defaultFont = win32::MakeGuiFont(state->pixelsPerInch);
  for (int i = 0; i < spec.fontCount; ++i)
    state->fonts.push_back(MakeFont(spec.fonts[i], state->pixelsPerInch));

  const DWORD style = WS_POPUP | WS_CAPTION | (spec.systemMenu ? WS_SYSMENU : 0);
  RECT frame = {0, 0, Scale(*state, spec.clientWidth), Scale(*state, spec.clientHeight)};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND owner = win32::FormWindow(spec.owner);
  if (owner != nullptr) GetWindowRect(owner, &area);
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  // Limited to the screen: the caption stays reachable.
  x = x < 0 ? 0 : x;
  y = y < 0 ? 0 : y;

  HWND window = CreateWindowExA(WS_EX_CONTROLPARENT, kFormClass, spec.caption.c_str(), style, x, y,
                                width, height, owner, nullptr, instance, state);
  if (window == nullptr) {
    CloseForm(state);
    return nullptr;
  }
  state->window = window;
  return state;
}

bool AddControl(FormHandle form, const ControlSpec& spec) {
  FormState* state = StateOf(form);
  if (state == nullptr) return false;
  HWND parent = spec.parent == 0 ? state->window : WindowOf(form, spec.parent);
  if (parent == nullptr) return false;
  const Creation creation = CreationOf(spec);
  HWND control = CreateWindowExA(
      creation.extendedStyle, creation.className, spec.text.c_str(), creation.style,
      Scale(*state, spec.rect.x), Scale(*state, spec.rect.y), Scale(*state, spec.rect.width),
      Scale(*state, spec.rect.height), parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), GetModuleHandleA(nullptr), nullptr);
  if (control == nullptr) return false;
  Control made{spec.id, control, spec.kind, spec.white, spec.colourRegistered, Image{}};
  if (Control* existing = ControlOfId(state, spec.id)) {
    *existing = std::move(made);
  } else {
    state->controls.push_back(std::move(made));
  }
  state->ids.emplace_back(control, spec.id);

  HFONT font = spec.font > 0 && spec.font <= static_cast<int>(state->fonts.size())
                   ? state->fonts[spec.font - 1]
                   : state->defaultFont.font;
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  switch (spec.kind) {
    case ControlKind::RichText:
      PrepareRichText(control);
      break;
    case ControlKind::ProgressBar:
      SendMessageA(control, PBM_SETRANGE32, 0, 100);
      break;
    case ControlKind::Link:
      win32::ReplaceWindowProcedure(control, LinkProc);
      break;
    default:
      break;
  }
  return true;
}

void ShowForm(FormHandle form) {
  FormState* state = StateOf(form);
  if (state == nullptr) return;
  ShowWindow(state->window, SW_SHOW);
  // Paints the window at once, so it is visible even if the caller works for a while before it
  // next waits for events.
  UpdateWindow(state->window);
}

void EnableForm(FormHandle form, bool enabled) {
  FormState* state = StateOf(form);
  if (state != nullptr) EnableWindow(state->window, enabled);
}

void CloseForm(FormHandle form) {
  FormState* state = StateOf(form);
  if (state == nullptr) return;
  if (state->window != nullptr && !state->closed) DestroyWindow(state->window);
  for (Control& control : state->controls) {
    if (!control.scaledImage.Empty()) ReleaseImage(control.scaledImage);
  }
  for (HFONT font : state->fonts) DeleteObject(font);
  win32::ReleaseGuiFont(state->defaultFont);
  DeleteObject(state->whiteBrush);
  delete state;
}

void ShowControl(FormHandle form, int id, bool shown) {
  if (HWND control = WindowOf(form, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void EnableControl(FormHandle form, int id, bool enabled) {
  if (HWND control = WindowOf(form, id)) EnableWindow(control, enabled);
}

void FocusControl(FormHandle form, int id) {
  if (HWND control = WindowOf(form, id)) SetFocus(control);
}

void SetControlText(FormHandle form, int id, const std::string& text) {
  if (HWND control = WindowOf(form, id)) SetWindowTextA(control, text.c_str());
}

std::string ControlText(FormHandle form, int id) {
  HWND control = WindowOf(form, id);
  if (control == nullptr) return "";
  int length = GetWindowTextLengthA(control);
  if (length <= 0) return "";
  // One byte more than the reported length, for the closing zero. Windows may report more than the
  // text really has, so the string is afterwards cut to the number of characters copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowTextA(control, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

bool IsControlChecked(FormHandle form, int id) {
  HWND control = WindowOf(form, id);
  return control != nullptr && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetControlChecked(FormHandle form, int id, bool checked) {
  if (HWND control = WindowOf(form, id))
    SendMessageA(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The line goes in before the one now at index; -1 appends it at the end.
void InsertListLine(FormHandle form, int id, int index, const std::string& text) {
  if (HWND control = WindowOf(form, id))
    SendMessageA(control, LB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.c_str()));
}

// A list box cannot change a line in place, so the old one is deleted and the new one inserted at
// the same index. When there is no such line the deletion fails and nothing is inserted.
void ReplaceListLine(FormHandle form, int id, int index, const std::string& text) {
  HWND control = WindowOf(form, id);
  if (control == nullptr) return;
  if (SendMessageA(control, LB_DELETESTRING, static_cast<WPARAM>(index), 0) == LB_ERR) return;
  SendMessageA(control, LB_INSERTSTRING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.c_str()));
}

// Finds the smallest shift that brings the maximum within the limit. For 0x100000000 a shift of 2
// still gives 0x40000000, one too many, so 3 is used and the range ends at 0x20000000. Call this
// before SetProgressPosition and use the same unit for both: position 0x80000000 then becomes
// 0x10000000, half of the bar.
void SetProgressMaximum(FormHandle form, int id, uint64_t maximum) {
  FormState* state = StateOf(form);
  HWND control = WindowOf(form, id);
  if (control == nullptr) return;
  state->progressShift = 0;
  while ((maximum >> state->progressShift) > kProgressRangeLimit) ++state->progressShift;
  SendMessageA(control, PBM_SETRANGE32, 0, static_cast<LPARAM>(maximum >> state->progressShift));
}

void SetProgressPosition(FormHandle form, int id, uint64_t position) {
  FormState* state = StateOf(form);
  if (HWND control = WindowOf(form, id))
    SendMessageA(control, PBM_SETPOS, static_cast<WPARAM>(position >> state->progressShift), 0);
}

void SetControlImage(FormHandle form, int id, const Image& image) {
  FormState* state = StateOf(form);
  HWND control = WindowOf(form, id);
  if (control == nullptr || image.Empty()) return;
  Control& item = *ControlOfId(state, id);
  Image shown = image;
  Image scaled;
  if (state->pixelsPerInch != kBasePixelsPerInch) scaled = ScaledImage(*state, image);
  if (!scaled.Empty()) shown = scaled;
  const bool icon = shown.kind == ImageKind::Icon;
  LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
  SetWindowLongPtrA(control, GWL_STYLE, style | (icon ? SS_ICON | SS_REALSIZEIMAGE : SS_BITMAP));
  SendMessageA(control, STM_SETIMAGE, icon ? IMAGE_ICON : IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(shown.handle));
  // The copy of an earlier image is no longer shown.
  if (!item.scaledImage.Empty()) ReleaseImage(item.scaledImage);
  item.scaledImage = scaled;
  // Drawn unstretched from the top-left corner: the control takes the size
  // of what it shows.
  SetWindowPos(control, nullptr, 0, 0, shown.width, shown.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void StreamFileIntoRichText(FormHandle form, int id, const std::string& path, bool richText) {
  if (HWND control = WindowOf(form, id)) StreamFileInto(control, path, richText);
}

bool RichTextIsEmpty(FormHandle form, int id) {
  HWND control = WindowOf(form, id);
  // A control that does not exist counts as empty.
  return control == nullptr || GetWindowTextLengthA(control) == 0;
}

FormEvent WaitForFormEvent(FormHandle form) {
  FormState* state = StateOf(form);
  if (state == nullptr) return FormEvent{FormEventKind::Gone, 0};
  MSG message;
  while (state->events.empty()) {
    if (state->closed) return FormEvent{FormEventKind::Gone, 0};
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // for the caller's loop
      return FormEvent{FormEventKind::Gone, 0};
    }
    const bool ours = message.hwnd == state->window || IsChild(state->window, message.hwnd);
    // A focused control may keep Alt+F4 to itself (seen with Wine's
    // combo boxes): the close request is taken for the whole form here.
    if (ours && message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) {
      Queue(state, FormEventKind::CloseRequest, 0);
      continue;
    }
    if (ours && IsDialogMessageA(state->window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  FormEvent event = state->events.front();
  state->events.erase(state->events.begin());
  return event;
}

void DrainFormEvents(FormHandle form) {
  // The drain comes before the clearing, because window procedures can still queue events while it
  // runs.
  DrainEvents();
  if (FormState* state = StateOf(form)) state->events.clear();
}

}  // namespace quorvel::platform
