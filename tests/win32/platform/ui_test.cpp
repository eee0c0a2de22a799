// Win32 platform layer tests, the list chooser window: its layout (caption
// bar without system menu, client size, centred, controls and font), the
// button returning the selection, Alt+F4 returning -1; and the event drain
// dropping input. A second thread plays the user.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ui.h"

namespace quorvel::platform {
namespace {

// RunListChooser holds the test's thread until the window is answered, so PlayUser runs on a
// second thread: it finds the window by its class name, copies what it sees into a Seen and then
// answers. The test joins that thread before it reads the Seen, which therefore needs no lock. The
// sizes expected in LayoutAndAnswers repeat the numbers of this layout and must change with it.
// The drain test needs no second thread; it posts messages to its own window, whose procedure
// records those that arrive.
const ListChooserLayout kLayout{" Quorvel", 140, 55, {5, 5, 130, 200}, {40, 32, 60, 18}, "OK"};

// The starting values differ from what the test expects, so a PlayUser that gave up early shows as
// failures. -2 is neither an item's index nor CB_ERR (-1), the answer for "no selection".
struct Seen {
  LONG style = 0;
  RECT client = {}, window = {};
  int items = 0, selected = -2;
  std::string caption, firstItem, buttonText;
  RECT list = {}, button = {};
  bool defaultFont = false;
};

// Polls for about 5 seconds (500 times 10 ms), and takes the window only once it is visible, as it
// can be found by class before that. Returns null when the time is up.
HWND WaitForChooser() {
  for (int i = 0; i < 500; ++i) {
    HWND window = FindWindowA("QuorvelListChooser", nullptr);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(10);
  }
  return nullptr;
}

RECT ChildRect(HWND parent, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  // Converts from screen to the parent's client coordinates, the ones the layout uses. The RECT is
  // passed as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Looks at the window, then picks `pick` and presses OK, or sends Alt+F4.
void PlayUser(int pick, bool altF4, Seen* seen) {
  HWND window = WaitForChooser();
  if (window == nullptr) return;
  seen->style = GetWindowLongA(window, GWL_STYLE);
  GetClientRect(window, &seen->client);
  GetWindowRect(window, &seen->window);
  char text[64] = "";
  GetWindowTextA(window, text, sizeof text);
  seen->caption = text;
  HWND list = FindWindowExA(window, nullptr, "ComboBox", nullptr);
  HWND button = FindWindowExA(window, nullptr, "Button", nullptr);
  if (list == nullptr || button == nullptr) return;
  seen->items = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
  seen->selected = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  // This message carries no buffer size, so the first item's text must fit `text` with its zero:
  // 63 characters at most.
  SendMessageA(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  seen->firstItem = text;
  GetWindowTextA(button, text, sizeof text);
  seen->buttonText = text;
  seen->list = ChildRect(window, list);
  seen->button = ChildRect(window, button);
  seen->defaultFont = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0)) ==
                      GetStockObject(DEFAULT_GUI_FONT);
  if (altF4) {
    PostMessageA(window, WM_SYSKEYDOWN, VK_F4, 1 << 29);  // bit 29: Alt is down
  } else {
    SendMessageA(list, CB_SETCURSEL, pick, 0);
    // Posted, not sent, so this thread can finish without waiting for the chooser to handle the
    // click. The selection before it is sent, and so is in place when the click arrives.
    PostMessageA(button, BM_CLICK, 0, 0);
  }
}

TEST(Win32ChooserTest, LayoutAndAnswers) {
  struct Case {
    // Not used with Alt+F4: there the list keeps its first item selected, and the result must
    // still be -1.
    int pick;
    bool altF4;
    int result;
  } cases[] = {{0, false, 0}, {2, false, 2}, {1, true, -1}};
  for (const Case& c : cases) {
    Seen seen;
    std::thread user(PlayUser, c.pick, c.altF4, &seen);
    int result = RunListChooser(kLayout, {" english", " deutsch", " francais"});
    user.join();
    EXPECT_EQ(result, c.result) << c.pick << c.altF4;
    EXPECT_EQ(FindWindowA("QuorvelListChooser", nullptr), nullptr);  // destroyed
    EXPECT_EQ(seen.caption, " Quorvel");
    EXPECT_TRUE(seen.style & WS_CAPTION);
    EXPECT_FALSE(seen.style & WS_SYSMENU);
    EXPECT_EQ(seen.client.right, 140);
    EXPECT_EQ(seen.client.bottom, 55);
    // Halving whole numbers can lose half a pixel, hence the tolerance of 1 below.
    int centreX = (seen.window.left + seen.window.right) / 2;
    int centreY = (seen.window.top + seen.window.bottom) / 2;
    EXPECT_NEAR(centreX, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR(centreY, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    EXPECT_EQ(seen.items, 3);
    EXPECT_EQ(seen.selected, 0);  // the first item is preselected
    EXPECT_EQ(seen.firstItem, " english");
    EXPECT_EQ(seen.buttonText, "OK");
    EXPECT_EQ(seen.list.left, 5);
    EXPECT_EQ(seen.list.top, 5);
    EXPECT_EQ(seen.list.right - seen.list.left, 130);
    EXPECT_EQ(seen.button.left, 40);
    EXPECT_EQ(seen.button.top, 32);
    EXPECT_EQ(seen.button.right - seen.button.left, 60);
    EXPECT_EQ(seen.button.bottom - seen.button.top, 18);
    EXPECT_TRUE(seen.defaultFont);
  }
}

// Records messages from WM_USER up and two kinds of input in the vector that the window's user
// data points to. Until that pointer is set, as during creation, nothing is recorded. Both input
// messages lie below WM_USER, so no message is recorded twice.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* counts = reinterpret_cast<std::vector<UINT>*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (counts != nullptr && message >= WM_USER) counts->push_back(message);
  if (counts != nullptr && (message == WM_LBUTTONDOWN || message == WM_KEYDOWN)) {
    counts->push_back(message);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Win32DrainTest, DispatchesOwnMessagesAndDropsInput) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "QuorvelDrainTest";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "QuorvelDrainTest", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<UINT> seen;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
  PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
  // Stands between two input messages, so the drain has to get past the first one to deliver it
  // and go on to drop the second.
  PostMessageA(window, WM_USER + 1, 0, 0);
  PostMessageA(window, WM_KEYDOWN, 'A', 0);
  DrainEvents();
  MSG left;
  // `left` is looked at only if a message was found; otherwise it has no value.
  EXPECT_FALSE(PeekMessageA(&left, window, 0, 0, PM_NOREMOVE | PM_NOYIELD)
               && left.message != WM_PAINT);  // nothing but paint may remain
  DestroyWindow(window);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1}));
}

}  // namespace
}  // namespace quorvel::platform
