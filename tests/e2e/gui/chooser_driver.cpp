// GUI test driver of the language chooser (a Win32 console program run under
// Wine and Xvfb): starts chooser_app.exe, finds its " Quorvel" window by
// process id, checks the window and its two controls, answers it (OK on the
// first or on a selected item, Alt+F4, WM_CLOSE) and checks the text the app
// loaded. Usage:
//   chooser_driver.exe APP LANGUAGE_FOLDER WORK_FOLDER [SCENARIO] [--shot-request]
// SCENARIO is first, select, altf4, close or all (the default). With
// --shot-request the driver creates WORK_FOLDER\shot.req once the window is
// up and waits (15 s at most) for a screenshot taker to delete it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int passed = 0, failed = 0;

void Check(bool ok, const std::string& what) {
  (ok ? passed : failed)++;
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
}

// CTest passes Unix paths; Wine shows the Unix root as drive Z:.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

struct Found {
  DWORD pid;
  HWND window;
};

BOOL CALLBACK FindChooser(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<Found*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char caption[64] = "";
  GetWindowTextA(window, caption, sizeof caption);
  if (pid == found->pid && IsWindowVisible(window) && std::string(caption) == " Quorvel") {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForChooser(DWORD pid) {
  Found found = {pid, nullptr};
  for (int i = 0; i < 800 && !found.window; ++i) {  // 20 s
    EnumWindows(FindChooser, reinterpret_cast<LPARAM>(&found));
    if (!found.window) Sleep(25);
  }
  return found.window;
}

HWND ChildOfClass(HWND parent, const char* className) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, className) == 0) return child;
  }
  return nullptr;
}

// Items read with the W messages: across processes the A form comes back
// as UTF-16 under Wine.
std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
    std::wstring wide(length + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&wide[0]));
    char narrow[256] = "";
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    items.push_back(narrow);
  }
  return items;
}

// A control's rectangle in its parent's client coordinates.
RECT ClientRectOf(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool SameRect(const RECT& r, int x, int y, int width, int height) {
  return r.left == x && r.top == y && r.right - r.left == width && r.bottom - r.top == height;
}

std::string RectText(const RECT& r) {
  char text[80];
  std::snprintf(text, sizeof text, "(%ld,%ld %ldx%ld)", r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  return text;
}

void CheckWindow(HWND window) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  Check((style & WS_CAPTION) == WS_CAPTION, "caption bar");
  Check((style & WS_SYSMENU) == 0, "no system menu");
  RECT client;
  GetClientRect(window, &client);
  Check(client.right == 140 && client.bottom == 55, "client area 140 x 55, got " + RectText(client));
  RECT outer;
  GetWindowRect(window, &outer);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int dx = (outer.left + outer.right) / 2 - screenWidth / 2;
  const int dy = (outer.top + outer.bottom) / 2 - screenHeight / 2;
  Check(std::abs(dx) <= 1 && std::abs(dy) <= 1, "centred on the screen, window " + RectText(outer));

  HWND combo = ChildOfClass(window, "ComboBox");
  HWND button = ChildOfClass(window, "Button");
  Check(combo != nullptr, "drop-down list present");
  Check(button != nullptr, "button present");
  if (!combo || !button) return;
  Check((GetWindowLongA(combo, GWL_STYLE) & 3) == CBS_DROPDOWNLIST, "list is not editable");
  const RECT comboRect = ClientRectOf(combo);
  Check(comboRect.left == 5 && comboRect.top == 5 && comboRect.right - comboRect.left == 130,
        "list at 5,5, 130 wide, got " + RectText(comboRect));
  // The 200 pixels hold the opened list; the list box keeps to whole items
  // and its borders, so under Wine it ends up to two items short of them.
  RECT closed, dropped = {};
  GetWindowRect(combo, &closed);
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  const LRESULT itemHeight = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
  const long shortfall = 200 - (dropped.bottom - closed.top);
  Check(shortfall >= 0 && shortfall <= 2 * itemHeight,
        "opened list ends within 200 of the list's top, list " + RectText(closed) + ", opened " +
            RectText(dropped) + ", item height " + std::to_string(itemHeight));
  const RECT buttonRect = ClientRectOf(button);
  Check(SameRect(buttonRect, 40, 32, 60, 18), "button at 40,32, 60 x 18, got " + RectText(buttonRect));
  char text[32] = "";
  GetWindowTextA(button, text, sizeof text);
  Check(std::string(text) == "OK", "button text OK");

  const std::vector<std::string> items = ComboItems(combo);
  const std::vector<std::string> expected = {" deutsch", " russian", " english"};
  std::string shown;
  for (const std::string& item : items) shown += "[" + item + "]";
  Check(items == expected, "items [ deutsch][ russian][ english], got " + shown);
  Check(SendMessageW(combo, CB_GETCURSEL, 0, 0) == 0, "first item preselected");
}

// Real key strokes, with the focus where the chooser put it (on the list).
void PressAltF4(HWND window) {
  // Input goes to the foreground window's thread.
  DWORD appThread = GetWindowThreadProcessId(window, nullptr);
  AttachThreadInput(GetCurrentThreadId(), appThread, TRUE);
  SetForegroundWindow(window);
  AttachThreadInput(GetCurrentThreadId(), appThread, FALSE);
  INPUT keys[4] = {};
  const WORD order[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = order[i];
    keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
  }
  SendInput(4, keys, sizeof(INPUT));
}

std::string ReadFileBytes(const std::string& path) {
  std::string content;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, n);
    std::fclose(file);
  }
  return content;
}

void RequestScreenshot(const std::string& workFolder) {
  const std::string request = workFolder + "\\shot.req";
  if (FILE* file = std::fopen(request.c_str(), "wb")) std::fclose(file);
  for (int i = 0; i < 600 && GetFileAttributesA(request.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) {
    Sleep(25);
  }
  Check(GetFileAttributesA(request.c_str()) == INVALID_FILE_ATTRIBUTES, "screenshot taken");
}

struct Scenario {
  const char* name;
  const char* expectedTitle;  // Page01/Titel after the answer
};

const char kDefaultTitle[] = "Welcome to the installation of\n'Chooser Test'";
const Scenario kScenarios[] = {
    {"first", "Willkommen beim\nInstallationsassistenten"},  // deutsch.lng
    {"select", "Welcome to the\nSetup Wizard"},              // english.lng, the third item
    {"altf4", kDefaultTitle},
    {"close", kDefaultTitle},
};

void RunScenario(const Scenario& scenario, const std::string& app, const std::string& languages,
                 const std::string& workFolder, bool screenshot) {
  std::printf("--- %s\n", scenario.name);
  const std::string result = workFolder + "\\chooser-" + scenario.name + ".txt";
  DeleteFileA(result.c_str());
  std::string commandLine = "\"" + app + "\" \"" + result + "\" \"" + languages + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    Check(false, "start " + commandLine);
    return;
  }
  HWND window = WaitForChooser(process.dwProcessId);
  Check(window != nullptr, "chooser window of the app found");
  if (window) {
    CheckWindow(window);
    if (screenshot) RequestScreenshot(workFolder);
    HWND combo = ChildOfClass(window, "ComboBox");
    HWND button = ChildOfClass(window, "Button");
    const std::string name = scenario.name;
    if (name == "select") SendMessageW(combo, CB_SETCURSEL, 2, 0);
    if (name == "first" || name == "select") PostMessageA(button, BM_CLICK, 0, 0);
    if (name == "altf4") PressAltF4(window);
    if (name == "close") PostMessageA(window, WM_CLOSE, 0, 0);
  }
  const bool ended = WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
  Check(ended, "app ended after the answer");
  DWORD exitCode = 1;
  if (!ended) TerminateProcess(process.hProcess, 1);
  GetExitCodeProcess(process.hProcess, &exitCode);
  Check(exitCode == 0, "app exit code 0, got " + std::to_string(exitCode));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  const std::string content = ReadFileBytes(result);
  const size_t lineEnd = content.find('\n');
  const std::string language = content.substr(0, lineEnd);
  const std::string title = lineEnd == std::string::npos ? "" : content.substr(lineEnd + 1);
  // The list holds 7, 25 and 9; the test runs with a French user language.
  Check(language == "lang=040C", "user language 040C (LANG=fr_FR.UTF-8), got " + language);
  Check(title == scenario.expectedTitle, "loaded title \"" + title + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::printf("usage: %s APP LANGUAGE_FOLDER WORK_FOLDER [SCENARIO] [--shot-request]\n", argv[0]);
    return 2;
  }
  const std::string app = WindowsPath(argv[1]);
  const std::string languages = WindowsPath(argv[2]);
  const std::string workFolder = WindowsPath(argv[3]);
  std::string which = "all";
  bool screenshot = false;
  for (int i = 4; i < argc; ++i) {
    if (std::string(argv[i]) == "--shot-request") {
      screenshot = true;
    } else {
      which = argv[i];
    }
  }
  bool known = false;
  for (const Scenario& scenario : kScenarios) {
    if (which != "all" && which != scenario.name) continue;
    known = true;
    RunScenario(scenario, app, languages, workFolder, screenshot && !passed && !failed);
  }
  if (!known) Check(false, "known scenario " + which);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
