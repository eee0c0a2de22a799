// Win32 platform layer, user interface: MessageBoxA, the small list chooser
// window (scaled with the screen) with its own message loop, and the event
// drain that keeps windows painted during long steps while discarding the
// user's input meanwhile.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/ui.h"
#include "platform/win32/form_window.h"
#include "platform/win32/screen_scale.h"

namespace quorvel::platform {
namespace {

const char kChooserClass[] = "QuorvelListChooser";
// Must differ from IDOK, which ChooserProc takes as the button.
constexpr int kListId = 100;

// Lives on RunListChooser's stack, and the window keeps a pointer to it. ChooserProc writes the
// result and sets `done`; the message loop reads them.
struct ChooserState {
  HWND list = nullptr;
  bool done = false;
  int result = -1;
};

// The state pointer arrives with WM_NCCREATE and is kept in the window's user data. Messages sent
// before that find null there and get the default handling.
LRESULT CALLBACK ChooserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* state = reinterpret_cast<ChooserState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (state != nullptr) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
      // With nothing selected CB_GETCURSEL gives CB_ERR, which is -1 and so already means "no
      // choice" to the caller.
      state->result = static_cast<int>(SendMessageA(state->list, CB_GETCURSEL, 0, 0));
      state->done = true;
      return 0;
    }
    if (message == WM_CLOSE) {  // Alt+F4: the window has no close box
      state->result = -1;
      state->done = true;
      return 0;  // destroyed by RunListChooser, not by DefWindowProc
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterChooserClass(HINSTANCE instance) {
  WNDCLASSA existing;
  if (GetClassInfoA(instance, kChooserClass, &existing)) return true;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ChooserProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hIcon = win32::ProgramIcon(instance);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kChooserClass;
  return RegisterClassA(&windowClass) != 0;
}

// The chooser's window and font, scaled with the screen as the forms are.
struct ChooserScreen {
  int pixelsPerInch;
  win32::GuiFont font;
};

HWND MakeControl(const char* className, const char* text, DWORD style, const Rect& rect,
                 HWND parent, int id, const ChooserScreen& screen, HINSTANCE instance) {
  const int ppi = screen.pixelsPerInch;
  HWND control = CreateWindowExA(
      0, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
      win32::ScaleToScreen(rect.x, ppi), win32::ScaleToScreen(rect.y, ppi),
      win32::ScaleToScreen(rect.width, ppi), win32::ScaleToScreen(rect.height, ppi), parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (control != nullptr)
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(screen.font.font), TRUE);
  return control;
}

// The ranges include both ends and cover mouse movement as well as keys and clicks. Paint and
// timer messages lie outside, so DrainEvents still dispatches them.
bool IsInputMessage(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t style) {
  return MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
}

// The owner is disabled until the box is answered; ShowMessageBox has no owner and blocks no other
// window's input in this way.
int ShowMessageBoxOver(FormHandle owner, const std::string& text, const std::string& caption,
                       uint32_t style) {
  return MessageBoxA(win32::FormWindow(owner), text.c_str(), caption.c_str(), style);
}

int RunListChooser(const ListChooserLayout& layout, const std::vector<std::string>& items) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!RegisterChooserClass(instance)) return -1;
  const DWORD style = WS_POPUP | WS_CAPTION;  // a caption bar, no system menu
  const int ppi = win32::ScreenPixelsPerInch();
  RECT frame = {0, 0, win32::ScaleToScreen(layout.clientWidth, ppi),
                win32::ScaleToScreen(layout.clientHeight, ppi)};
  // The Ex form, which the form code imports already, with no extended style.
  if (!AdjustWindowRectEx(&frame, style, FALSE, 0)) return -1;
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

  ChooserState state;
  HWND window = CreateWindowExA(0, kChooserClass, layout.caption.c_str(), style, x, y, width,
                                height, nullptr, nullptr, instance, &state);
  if (window == nullptr) return -1;
  const ChooserScreen screen = {ppi, win32::MakeGuiFont(ppi)};
  state.list = MakeControl("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, layout.list, window,
                           kListId, screen, instance);
  HWND button = MakeControl("BUTTON", layout.buttonText.c_str(), BS_DEFPUSHBUTTON, layout.button,
                            window, IDOK, screen, instance);
  if (state.list == nullptr || button == nullptr) {
    DestroyWindow(window);
    win32::ReleaseGuiFont(screen.font);
    return -1;
  }
  for (const std::string& item : items) {
    SendMessageA(state.list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageA(state.list, CB_SETCURSEL, 0, 0);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(state.list);

  MSG message;
  while (!state.done) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // leave it to the caller
      break;
    }
    // Wine's drop-down list keeps Alt+F4 to itself while it has the focus,
    // so the close request is taken here for every control of the chooser.
    if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 &&
        (message.hwnd == window || IsChild(window, message.hwnd))) {
      PostMessageA(window, WM_CLOSE, 0, 0);
      continue;
    }
    if (!IsDialogMessageA(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  DestroyWindow(window);
  win32::ReleaseGuiFont(screen.font);
  return state.done ? state.result : -1;
}

void DrainEvents() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      // Going on would fetch the WM_QUIT just posted again and again, and the loop would not end.
      return;
    }
    if (IsInputMessage(message.message)) continue;  // clicks made meanwhile are discarded
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace quorvel::platform
