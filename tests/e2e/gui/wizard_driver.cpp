// GUI test driver of the wizard (a Win32 console program run under Wine and
// Xvfb): starts setup.exe, finds its wizard window by process id, plays a
// script of steps against it (clicks, typing, Alt+F4, checks of controls,
// screenshot checkpoints), waits for the installer to end and returns its
// exit code, or 100 when a check failed. Usage:
//   wizard_driver.exe SETUP STEPS [SHOT_FOLDER]
// A program that ends without a window of its own, having started one
// that shows it (Uninstall.exe runs from a copy), hands over: that window
// is driven and its process waited for.
// STEPS are separated by "|" ("next|accept|next|text:116=C:\x\|..."); a
// first "quiet" or "language:SHOT" says how the installer starts (below).
// Controls are named by id. A screenshot step creates SHOT_FOLDER\NAME.req
// and waits (15 s at most) until the shell loop that takes it deletes it.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int failed = 0;
HWND form = nullptr;
HANDLE app = nullptr;  // the installer's process
std::string shotFolder;

void Check(bool ok, const std::string& what) {
  if (!ok) ++failed;
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
}

std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

struct Search {
  DWORD pid;
  const char* className;
  HWND except;
  HWND found;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  if ((search->pid == 0 || pid == search->pid) && window != search->except &&
      IsWindowVisible(window) && lstrcmpA(name, search->className) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of the process and class, other than `except`.
HWND WaitForTopLevel(DWORD pid, const char* className, int milliseconds, HWND except = nullptr) {
  Search search = {pid, className, except, nullptr};
  for (int waited = 0; waited <= milliseconds && search.found == nullptr; waited += 25) {
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(25);
  }
  return search.found;
}

struct ById {
  int id;
  HWND found;
};

BOOL CALLBACK FindId(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ById*>(param);
  if (GetDlgCtrlID(window) == search->id) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A control of the wizard, or of another window of the installer.
HWND Control(int id, HWND in = nullptr) {
  ById search = {id, nullptr};
  EnumChildWindows(in != nullptr ? in : form, FindId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
    return "<hung>";
  std::string text(length + 1, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]),
                      SMTO_ABORTIFHUNG, 5000, &got);
  text.resize(got);
  return text;
}

// List box lines through the W messages: across processes the A form
// comes back as UTF-16 under Wine.
std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring wide(SendMessageW(list, LB_GETTEXTLEN, i, 0) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&wide[0]));
    char narrow[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    lines.push_back(narrow);
  }
  return lines;
}

// The focus belongs to the installer's thread: taken over for the move.
bool MoveFocus(HWND to) {
  DWORD theirs = GetWindowThreadProcessId(form, nullptr), mine = GetCurrentThreadId();
  AttachThreadInput(mine, theirs, TRUE);
  SetForegroundWindow(form);
  SetFocus(to);
  const bool moved = GetFocus() == to;
  AttachThreadInput(mine, theirs, FALSE);
  return moved;
}

// The control that has the keyboard focus in the installer's thread.
HWND InstallerFocus() {
  DWORD theirs = GetWindowThreadProcessId(form, nullptr), mine = GetCurrentThreadId();
  AttachThreadInput(mine, theirs, TRUE);
  HWND focused = GetFocus();
  AttachThreadInput(mine, theirs, FALSE);
  return focused;
}

// Tab or Shift+Tab as the keyboard gives them to the window in front (the
// wizard, after MoveFocus); the focus it moves to, or where it stayed.
HWND PressTab(bool shift) {
  const HWND before = InstallerFocus();
  std::vector<INPUT> keys;
  auto key = [&keys](WORD code, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    keys.push_back(input);
  };
  if (shift) key(VK_SHIFT, false);
  key(VK_TAB, false);
  key(VK_TAB, true);
  if (shift) key(VK_SHIFT, true);
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
  HWND after = before;
  for (int waited = 0; waited < 5000 && after == before; waited += 25) {
    Sleep(25);
    after = InstallerFocus();
  }
  return after;
}

bool WaitUntil(bool (*condition)(int), int id, int milliseconds) {
  for (int waited = 0; waited <= milliseconds; waited += 25) {
    if (condition(id)) return true;
    Sleep(25);
  }
  return false;
}

bool IsShown(int id) {
  HWND control = Control(id);
  return control != nullptr && IsWindowVisible(control);
}

// A click is posted: its handler may open a modal window that the driver
// then has to answer.
void Click(int id) {
  HWND control = Control(id);
  Check(control != nullptr, "control " + std::to_string(id) + " exists to be clicked");
  if (control == nullptr) return;
  char name[32] = "";
  GetClassNameA(control, name, sizeof name);
  if (lstrcmpiA(name, "Static") == 0) {  // the link: button released over it
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  } else {
    PostMessageA(control, BM_CLICK, 0, 0);
  }
  Sleep(150);
}

struct Expected {
  int id;
  const char* className;
  int parent;  // 0: the window
  RECT rect;   // x, y, width, height at 96 pixels per inch
};

// The window's control table: ids, classes, parents and places.
const Expected kLayout[] = {
    {101, "QuorvelPanel", 0, {130, 0, 350, 300}},  {102, "Static", 101, {10, 10, 330, 60}},
    {103, "Static", 101, {10, 80, 330, 120}},       {104, "Static", 101, {10, 245, 330, 45}},
    {106, "QuorvelPanel", 0, {0, 0, 480, 48}},      {107, "Static", 106, {10, 10, 415, 15}},
    {108, "Static", 106, {20, 25, 405, 15}},        {110, "QuorvelPanel", 0, {0, 50, 480, 250}},
    {111, "RichEdit20A", 110, {10, 10, 455, 190}},  {112, "Button", 110, {10, 208, 455, 15}},
    {113, "Button", 110, {10, 227, 455, 15}},       {114, "QuorvelPanel", 0, {0, 50, 480, 250}},
    {115, "Static", 114, {10, 30, 375, 15}},        {116, "Edit", 114, {10, 55, 300, 20}},
    {117, "Button", 114, {315, 55, 65, 20}},        {118, "Static", 114, {10, 115, 375, 15}},
    {119, "Edit", 114, {10, 140, 175, 20}},         {120, "Button", 114, {190, 140, 65, 20}},
    {121, "Button", 114, {10, 165, 370, 15}},       {122, "Button", 114, {10, 225, 370, 15}},
    {123, "QuorvelPanel", 0, {0, 50, 480, 250}},    {124, "RichEdit20A", 123, {10, 10, 455, 225}},
    {125, "QuorvelPanel", 0, {130, 0, 350, 300}},   {126, "Static", 125, {10, 15, 330, 50}},
    {127, "Static", 125, {10, 260, 330, 40}},       {128, "Static", 125, {10, 75, 330, 15}},
    {129, "Button", 125, {10, 245, 330, 15}},       {130, "ListBox", 125, {10, 100, 330, 130}},
    {131, "msctls_progress32", 125, {10, 245, 330, 20}},
    {132, "Static", 0, {10, 310, 240, 15}},         {133, "Button", 0, {250, 307, 65, 22}},
    {134, "Button", 0, {320, 307, 65, 22}},         {135, "Button", 0, {325, 307, 80, 22}},
    {136, "Button", 0, {415, 307, 60, 22}},         {137, "Button", 0, {415, 307, 60, 22}},
    {138, "Static", 0, {0, 300, 483, 2}},
};

int ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return ppi;
}

// A length of the 96-ppi layout on this screen.
int Scaled(int value) { return MulDiv(value, ScreenPixelsPerInch(), 96); }

void CheckLayout() {
  const int ppi = ScreenPixelsPerInch();
  auto scale = Scaled;
  RECT client;
  GetClientRect(form, &client);
  Check(client.right == scale(480) && client.bottom == scale(335),
        "client area " + std::to_string(client.right) + " x " + std::to_string(client.bottom) +
            " at " + std::to_string(ppi) + " ppi");
  const LONG style = GetWindowLongA(form, GWL_STYLE);
  Check((style & WS_CAPTION) == WS_CAPTION && !(style & WS_SYSMENU) && !(style & WS_THICKFRAME),
        "caption bar without system menu, not resizable");
  RECT outer;
  GetWindowRect(form, &outer);
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  Check(std::abs((outer.left + outer.right) - cx) <= 1 && std::abs((outer.top + outer.bottom) - cy) <= 1,
        "centred on the screen");
  // Creation order is the order of the children (Tab order).
  int previous = 0;
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id <= previous) Check(false, "creation order at id " + std::to_string(id));
    previous = id;
  }
  for (const Expected& row : kLayout) {
    HWND control = Control(row.id);
    const std::string what = "control " + std::to_string(row.id);
    if (control == nullptr) {
      Check(false, what + " exists");
      continue;
    }
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    Check(lstrcmpiA(name, row.className) == 0, what + " is a " + row.className + " (" + name + ")");
    HWND parent = GetParent(control);
    Check(row.parent == 0 ? parent == form : GetDlgCtrlID(parent) == row.parent,
          what + " parent " + std::to_string(row.parent));
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    const RECT want = {scale(row.rect.left), scale(row.rect.top), scale(row.rect.right),
                       scale(row.rect.bottom)};
    // Wine sizes an etched line itself: 2 pixels wider, always 2 high.
    const bool etched = row.id == 138;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    Check(rect.left == want.left && rect.top == want.top && width >= want.right &&
              width <= want.right + (etched ? 2 : 0) &&
              (etched ? height == 2 : height == want.bottom),
          what + " at " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
              std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top));
  }
}

void Screenshot(const std::string& name) {
  if (shotFolder.empty()) return;
  const std::string request = shotFolder + "\\" + name + ".req";
  HANDLE file = CreateFileA(request.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  CloseHandle(file);
  for (int waited = 0; waited < 15000 && GetFileAttributesA(request.c_str()) != INVALID_FILE_ATTRIBUTES;
       waited += 50)
    Sleep(50);
}

// A screenshot of the installation under way: once the progress bar shows
// a position, the installer's window thread is held for the picture. Wine
// puts what a window drew on the screen at most every 50 ms, as the thread
// reads its messages: the hold comes a little after that.
void ScreenshotWhileInstalling(const std::string& name) {
  HWND bar = Control(131);
  DWORD_PTR position = 0;
  for (int waited = 0; bar != nullptr && waited < 30000; waited += 5) {
    if (IsWindowVisible(bar) &&
        SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position) &&
        position > 0)
      break;
    Sleep(5);
  }
  Check(position > 0, "the progress bar moves");
  HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(form, nullptr));
  Sleep(70);
  const bool held = thread != nullptr && SuspendThread(thread) != static_cast<DWORD>(-1);
  Check(held && IsWindowVisible(bar), "the installation is held with its progress bar shown");
  Screenshot(name);
  if (held) ResumeThread(thread);
  if (thread != nullptr) CloseHandle(thread);
}

// "id,id,..." into numbers.
std::vector<int> Ids(const std::string& list) {
  std::vector<int> ids;
  for (size_t start = 0; start < list.size();) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    ids.push_back(std::atoi(list.substr(start, comma - start).c_str()));
    start = comma + 1;
  }
  return ids;
}

// The image an image control shows, as a bitmap or as an icon; nullptr for none.
LRESULT ImageOf(HWND control) {
  if (control == nullptr) return 0;
  DWORD_PTR image = 0;
  for (WPARAM type : {IMAGE_BITMAP, IMAGE_ICON}) {
    if (SendMessageTimeoutA(control, STM_GETIMAGE, type, 0, SMTO_ABORTIFHUNG, 5000, &image) &&
        image != 0)
      return static_cast<LRESULT>(image);
  }
  return 0;
}

// Bytes in the installer's own memory, for messages whose argument is a
// pointer there; freed when it goes out of scope.
class RemoteBytes {
 public:
  RemoteBytes(const void* bytes, size_t size)
      : at_(VirtualAllocEx(app, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
    if (at_ != nullptr && bytes != nullptr) WriteProcessMemory(app, at_, bytes, size, nullptr);
  }
  ~RemoteBytes() {
    if (at_ != nullptr) VirtualFreeEx(app, at_, 0, MEM_RELEASE);
  }
  RemoteBytes(const RemoteBytes&) = delete;
  RemoteBytes& operator=(const RemoteBytes&) = delete;
  LPARAM At() const { return reinterpret_cast<LPARAM>(at_); }
  bool Read(void* to, size_t size) const {
    return ReadProcessMemory(app, at_, to, size, nullptr) != FALSE;
  }

 private:
  void* at_;
};

// The text of the selected item of the browse dialog's folder tree.
std::string SelectedTreeItem(HWND dialog) {
  HWND tree = FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr);
  DWORD_PTR item = 0;
  if (tree == nullptr ||
      !SendMessageTimeoutA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0, SMTO_ABORTIFHUNG, 5000, &item) ||
      item == 0)
    return "";
  char text[MAX_PATH] = "";
  RemoteBytes remoteText(text, sizeof text);
  TVITEMA query = {};
  query.mask = TVIF_TEXT;
  query.hItem = reinterpret_cast<HTREEITEM>(item);
  query.pszText = reinterpret_cast<char*>(remoteText.At());
  query.cchTextMax = sizeof text;
  RemoteBytes remoteQuery(&query, sizeof query);
  DWORD_PTR result = 0;
  if (remoteText.At() == 0 || remoteQuery.At() == 0 ||
      !SendMessageTimeoutA(tree, TVM_GETITEMA, 0, remoteQuery.At(), SMTO_ABORTIFHUNG, 5000,
                           &result) ||
      !remoteText.Read(text, sizeof text))
    return "";
  text[sizeof text - 1] = '\0';
  return text;
}

// Every folder of an absolute path, from the top down.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('\\', 3); ; slash = path.find('\\', slash + 1)) {
    CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    if (slash == std::string::npos) break;
  }
}

// The folder Change button and its browse dialog, modal to the wizard:
// the folder (made first, so that the dialog can show it) is selected and
// confirmed; an empty one cancels the dialog.
void BrowseForFolder(DWORD pid, const std::string& folder) {
  Click(117);
  HWND dialog = WaitForTopLevel(pid, "#32770", 10000);
  Check(dialog != nullptr, "the folder-browse dialog appears");
  if (dialog == nullptr) return;
  Check(GetWindow(dialog, GW_OWNER) == form, "the browse dialog is owned by the wizard");
  Check(!IsWindowEnabled(form), "the wizard is disabled while the dialog is open");
  if (folder.empty()) {
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    MakeFolders(folder);
    RemoteBytes path(folder.c_str(), folder.size() + 1);
    // A dialog that has only just appeared may still be filling its tree
    // and ignore the selection: select until the tree shows the folder.
    const std::string name = folder.substr(folder.find_last_of('\\') + 1);
    std::string selected;
    for (int waited = 0; waited < 5000 && selected != name; waited += 100) {
      DWORD_PTR result = 0;
      if (path.At() != 0)
        SendMessageTimeoutA(dialog, BFFM_SETSELECTIONA, TRUE, path.At(), SMTO_ABORTIFHUNG, 5000,
                            &result);
      selected = SelectedTreeItem(dialog);
      if (selected != name) Sleep(100);
    }
    Check(selected == name, "folder " + folder + " selected in the dialog (it shows \"" + selected + "\")");
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  }
  for (int waited = 0; waited < 5000 && IsWindow(dialog); waited += 25) Sleep(25);
  Check(!IsWindow(dialog), "the browse dialog closes");
  // The wizard writes the field after the dialog has gone and before it
  // reads its messages again: once it answers, the field holds the result.
  for (int waited = 0; waited < 5000 && !IsWindowEnabled(form); waited += 25) Sleep(25);
  DWORD_PTR answered = 0;
  Check(SendMessageTimeoutA(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answered) != 0,
        "the wizard answers after the browse dialog");
}

// Answers the message box that the installer shows with this button.
void AnswerMessageBox(DWORD pid, int button) {
  HWND box = WaitForTopLevel(pid, "#32770", 10000);
  Check(box != nullptr, "a message box appears");
  if (box != nullptr) PostMessageA(box, WM_COMMAND, button, 0);
  Sleep(200);
}

// The file version question: a second form of the installer, over the
// wizard, which is disabled until the question is answered.
//   version-dialog:CAPTION  it appears, with this caption
//   vtext:ID=TEXT           a control of the question shows this text
//   vclose                  Alt+F4 on it: it must stay open
//   vclick:ID               a button of it; then it must close
HWND versionDialog = nullptr;

HWND DialogControl(int id) { return versionDialog == nullptr ? nullptr : Control(id, versionDialog); }

bool VersionDialogStep(const std::string& verb, const std::string& argument, int id,
                       const std::string& value, DWORD pid) {
  if (verb == "version-dialog") {
    versionDialog = WaitForTopLevel(pid, "QuorvelForm", 30000, form);
    Check(versionDialog != nullptr, "the version question appears");
    if (versionDialog == nullptr) return true;
    const std::string caption = TextOf(versionDialog);
    Check(caption == argument, "its caption is \"" + caption + "\", want \"" + argument + "\"");
    Check(GetWindow(versionDialog, GW_OWNER) == form, "it is owned by the wizard, if there is one");
    if (form != nullptr) Check(!IsWindowEnabled(form), "the wizard is disabled while it is open");
    Check((GetWindowLongA(versionDialog, GWL_STYLE) & WS_SYSMENU) == 0, "it has no close box");
  } else if (verb == "vtext") {
    HWND control = DialogControl(id);
    const std::string text = control == nullptr ? "<missing>" : TextOf(control);
    Check(text == value, "question text " + std::to_string(id) + " is \"" + text + "\", want \"" +
                             value + "\"");
  } else if (verb == "vclose") {
    PostMessageA(versionDialog, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    PostMessageA(versionDialog, WM_CLOSE, 0, 0);
    Sleep(500);
    Check(IsWindow(versionDialog) && IsWindowVisible(versionDialog), "the question stays open");
  } else if (verb == "vclick") {
    HWND button = DialogControl(id);
    Check(button != nullptr, "question button " + std::to_string(id) + " exists");
    if (button != nullptr) PostMessageA(button, BM_CLICK, 0, 0);
    for (int waited = 0; waited < 10000 && IsWindow(versionDialog); waited += 25) Sleep(25);
    Check(!IsWindow(versionDialog), "the question closes");
    if (form != nullptr) Check(IsWindowEnabled(form) != FALSE, "the wizard is enabled again");
  } else {
    return false;
  }
  return true;
}

// The start-menu chooser: its window, its folder tree (read through the
// installer's memory) and its answers.
HWND chooser = nullptr;
constexpr int kChooserTree = 201, kChooserApply = 202;

// Client rectangle of a window, and a control's place in its parent, as
// "x,y WxH".
std::string PlaceOf(HWND control) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
         std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}
std::string ScaledPlace(int x, int y, int width, int height) {
  return std::to_string(Scaled(x)) + "," + std::to_string(Scaled(y)) + " " +
         std::to_string(Scaled(width)) + "x" + std::to_string(Scaled(height));
}

// The start-menu Change button and the chooser it opens, with its caption
// when one is given (the language file's text).
void OpenChooser(DWORD pid, const std::string& caption) {
  Click(120);
  chooser = WaitForTopLevel(pid, "QuorvelForm", 10000, form);
  Check(chooser != nullptr, "the start-menu chooser appears");
  if (chooser == nullptr) return;
  Check(caption.empty() ? TextOf(chooser).size() > 1 && TextOf(chooser)[0] == ' '
                        : TextOf(chooser) == caption,
        "chooser caption \"" + TextOf(chooser) + "\"");
  Check(GetWindow(chooser, GW_OWNER) == form, "the chooser is owned by the wizard");
  Check(!IsWindowEnabled(form), "the wizard is disabled while the chooser is open");
  const LONG style = GetWindowLongA(chooser, GWL_STYLE);
  Check((style & WS_SYSMENU) && !(style & WS_THICKFRAME) && !(style & WS_MAXIMIZEBOX),
        "chooser has a close box and is not resizable");
  RECT client, outer, wizard;
  GetClientRect(chooser, &client);
  Check(client.right == Scaled(220) && client.bottom == Scaled(300),
        "chooser client area " + std::to_string(client.right) + " x " + std::to_string(client.bottom));
  GetWindowRect(chooser, &outer);
  GetWindowRect(form, &wizard);
  Check(std::abs((outer.left + outer.right) - (wizard.left + wizard.right)) <= 1 &&
            std::abs((outer.top + outer.bottom) - (wizard.top + wizard.bottom)) <= 1,
        "the chooser is centred over the wizard");
  HWND tree = Control(kChooserTree, chooser), apply = Control(kChooserApply, chooser);
  char name[64] = "";
  if (tree != nullptr) GetClassNameA(tree, name, sizeof name);
  Check(lstrcmpiA(name, WC_TREEVIEWA) == 0, std::string("the folder tree is a tree view (") + name + ")");
  const LONG treeStyle = tree != nullptr ? GetWindowLongA(tree, GWL_STYLE) : 0;
  Check((treeStyle & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT)) ==
            (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT),
        "the tree has buttons and lines");
  Check(tree != nullptr && PlaceOf(tree) == ScaledPlace(10, 10, 200, 260),
        "folder tree at " + (tree != nullptr ? PlaceOf(tree) : std::string("-")));
  Check(apply != nullptr && PlaceOf(apply) == ScaledPlace(75, 276, 70, 20),
        "Apply at " + (apply != nullptr ? PlaceOf(apply) : std::string("-")));
  Check(apply != nullptr && TextOf(apply) == "Apply", "the Apply button");
  // The focus of the installer's thread, seen from there.
  DWORD theirs = GetWindowThreadProcessId(chooser, nullptr), mine = GetCurrentThreadId();
  AttachThreadInput(mine, theirs, TRUE);
  const HWND focused = GetFocus();
  AttachThreadInput(mine, theirs, FALSE);
  Check(tree != nullptr && focused == tree, "the folder tree has the focus");
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char text[264] = "";
  RemoteBytes remoteText(text, sizeof text);
  TVITEMA query = {};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = reinterpret_cast<char*>(remoteText.At());
  query.cchTextMax = sizeof text - 1;
  RemoteBytes remoteQuery(&query, sizeof query);
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutA(tree, TVM_GETITEMA, 0, remoteQuery.At(), SMTO_ABORTIFHUNG, 5000, &got) ||
      got == 0 || !remoteText.Read(text, sizeof text - 1))
    return "<unreadable>";
  return text;
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, WPARAM how) {
  DWORD_PTR next = 0;
  SendMessageTimeoutA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item), SMTO_ABORTIFHUNG,
                      5000, &next);
  return reinterpret_cast<HTREEITEM>(next);
}

// Every item in tree order with its path ("Games\\Chess").
void ListItems(HWND tree, HTREEITEM first, const std::string& above,
               std::vector<std::pair<HTREEITEM, std::string>>* items) {
  for (HTREEITEM item = first; item != nullptr; item = NextItem(tree, item, TVGN_NEXT)) {
    const std::string path = above + ItemText(tree, item);
    items->push_back({item, path});
    ListItems(tree, NextItem(tree, item, TVGN_CHILD), path + "\\", items);
  }
}

std::vector<std::pair<HTREEITEM, std::string>> TreeItems() {
  std::vector<std::pair<HTREEITEM, std::string>> items;
  HWND tree = Control(kChooserTree, chooser);
  if (tree != nullptr) ListItems(tree, NextItem(tree, nullptr, TVGN_ROOT), "", &items);
  return items;
}

std::string SelectedPath() {
  HWND tree = Control(kChooserTree, chooser);
  HTREEITEM selected = tree != nullptr ? NextItem(tree, nullptr, TVGN_CARET) : nullptr;
  for (const auto& [item, path] : TreeItems()) {
    if (item == selected) return path;
  }
  return "";
}

void SelectPath(const std::string& wanted) {
  HWND tree = Control(kChooserTree, chooser);
  HTREEITEM found = nullptr;
  for (const auto& [item, path] : TreeItems()) {
    if (path == wanted) found = item;
  }
  Check(tree != nullptr && found != nullptr, "tree item " + wanted + " exists");
  DWORD_PTR result = 0;
  SendMessageTimeoutA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found),
                      SMTO_ABORTIFHUNG, 5000, &result);
  Check(SelectedPath() == wanted, "tree item " + wanted + " selected");
}

void WaitForChooserGone() {
  for (int waited = 0; waited < 5000 && IsWindow(chooser); waited += 25) Sleep(25);
  Check(!IsWindow(chooser), "the chooser closes");
  Check(IsWindowEnabled(form) != FALSE, "the wizard is enabled again");
  chooser = nullptr;
  Sleep(150);
}

// The message of Apply without a selection, modal to the chooser.
void AnswerChooserMessage(DWORD pid, const std::string& text) {
  HWND box = WaitForTopLevel(pid, "#32770", 10000);
  Check(box != nullptr, "a message box appears");
  if (box == nullptr) return;
  Check(GetWindow(box, GW_OWNER) == chooser, "the message box is modal to the chooser");
  Check(TextOf(box) == " Select Start Menu Folder", "message caption \"" + TextOf(box) + "\"");
  HWND message = GetDlgItem(box, 0xFFFF);
  Check(message != nullptr && TextOf(message) == text, "message text \"" + TextOf(message) + "\"");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  Sleep(200);
}

// A folder below one of the shell's folders (CSIDL), with its parents.
void MakeMenuFolder(int csidl, const std::string& relative) {
  char root[MAX_PATH] = "";
  const bool found = SHGetFolderPathA(nullptr, csidl, nullptr, 0, root) == S_OK;
  Check(found, "shell folder " + std::to_string(csidl));
  if (found) MakeFolders(std::string(root) + "\\" + relative);
}

// From the first control of `order`, Tab reaches each next one and wraps
// round to the first; Shift+Tab then goes back the same way.
void CheckTabOrder(const std::vector<int>& order) {
  if (order.empty() || !MoveFocus(Control(order[0]))) {
    Check(false, "focus into control " + std::to_string(order.empty() ? 0 : order[0]));
    return;
  }
  for (bool shift : {false, true}) {
    const size_t count = order.size();
    for (size_t step = 1; step <= count; ++step) {
      const int want = order[shift ? (count - step) % count : step % count];
      const int got = GetDlgCtrlID(PressTab(shift));
      Check(got == want, std::string(shift ? "Shift+Tab" : "Tab") + " from " +
                             std::to_string(order[shift ? (count - step + 1) % count : step - 1]) +
                             " goes to " + std::to_string(got) + ", want " + std::to_string(want));
    }
  }
}

void RunStep(const std::string& step, DWORD pid) {
  const size_t colon = step.find(':');
  const std::string verb = step.substr(0, colon);
  const std::string argument = colon == std::string::npos ? "" : step.substr(colon + 1);
  const size_t equals = argument.find('=');
  const int id = std::atoi(argument.substr(0, equals).c_str());
  const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
  if (VersionDialogStep(verb, argument, id, value, pid)) return;
  if (verb == "next") Click(134);
  else if (verb == "back") Click(133);
  else if (verb == "install") Click(135);
  else if (verb == "cancel") Click(136);
  else if (verb == "exit") Click(137);
  else if (verb == "accept") Click(112);
  else if (verb == "decline") Click(113);
  else if (verb == "click") Click(id);
  else if (verb == "end-with") {
    // The click that ends the program, again while it runs: the
    // uninstaller drains its events just after it enables its button for
    // the result, which drops a click that comes in that instant.
    for (int tries = 0; tries < 10 && WaitForSingleObject(app, 0) != WAIT_OBJECT_0; ++tries) {
      if (HWND control = Control(id)) PostMessageA(control, BM_CLICK, 0, 0);
      WaitForSingleObject(app, 1000);
    }
  } else if (verb == "close") {
    PostMessageA(form, WM_SYSKEYDOWN, VK_F4, 1 << 29);  // Alt+F4
    Sleep(150);
  } else if (verb == "type") {
    HWND field = Control(id);
    Check(field != nullptr, "field " + std::to_string(id) + " exists");
    if (field == nullptr) return;
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    Check(MoveFocus(field), "focus into field " + std::to_string(id));
    Sleep(100);
    // Leaving the field fires its lost-focus correction.
    Check(MoveFocus(Control(134)), "focus out of field " + std::to_string(id));
    Sleep(200);
  } else if (verb == "layout") {
    CheckLayout();
  } else if (verb == "visible" || verb == "hidden") {
    for (int each : Ids(argument))
      Check(IsShown(each) == (verb == "visible"), verb + " " + std::to_string(each));
  } else if (verb == "enabled" || verb == "disabled") {
    for (int each : Ids(argument)) {
      HWND control = Control(each);
      Check(control != nullptr && (IsWindowEnabled(control) != FALSE) == (verb == "enabled"),
            verb + " " + std::to_string(each));
    }
  } else if (verb == "checked" || verb == "unchecked") {
    HWND control = Control(id);
    const bool checked = control != nullptr && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Check(checked == (verb == "checked"), verb + " " + std::to_string(id));
  } else if (verb == "text") {
    HWND control = Control(id);
    const std::string text = control == nullptr ? "<missing>" : TextOf(control);
    Check(text == value, "text of " + std::to_string(id) + " is \"" + text + "\", want \"" + value + "\"");
  } else if (verb == "not-empty") {
    HWND control = Control(id);
    Check(control != nullptr && !TextOf(control).empty(), "text of " + std::to_string(id) + " not empty");
  } else if (verb == "line") {
    // line:N=text, N counted from 1
    HWND list = Control(130);
    std::vector<std::string> lines = list == nullptr ? std::vector<std::string>() : ListLines(list);
    const size_t index = static_cast<size_t>(id) - 1;
    const std::string text = index < lines.size() ? lines[index] : "<none>";
    Check(text == value, "progress line " + std::to_string(id) + " is \"" + text + "\", want \"" + value + "\"");
  } else if (verb == "wait-visible") {
    Check(WaitUntil(IsShown, id, 60000), "control " + std::to_string(id) + " becomes visible");
  } else if (verb == "image") {
    // image:ID=WxH: an image is shown and the control has taken its size,
    // scaled with the layout.
    HWND control = Control(id);
    RECT rect = {};
    if (control != nullptr) GetWindowRect(control, &rect);
    const size_t x = value.find('x');
    const std::string want = std::to_string(Scaled(std::atoi(value.c_str()))) + "x" +
                             std::to_string(Scaled(std::atoi(value.c_str() + x + 1)));
    const std::string size =
        std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
    Check(ImageOf(control) != 0, "control " + std::to_string(id) + " shows an image");
    Check(size == want, "image control " + std::to_string(id) + " is " + size + ", want " + want);
  } else if (verb == "tab-order") {
    CheckTabOrder(Ids(argument));
  } else if (verb == "common-controls-6") {
    // Only the buttons of Common Controls 6 answer BCM_GETIDEALSIZE; those of
    // user32 leave it to DefWindowProc, which gives 0.
    SIZE ideal = {};
    RemoteBytes remoteIdeal(&ideal, sizeof ideal);
    DWORD_PTR answered = 0;
    HWND button = Control(id);
    const bool asked = button != nullptr && remoteIdeal.At() != 0 &&
                       SendMessageTimeoutA(button, BCM_GETIDEALSIZE, 0, remoteIdeal.At(),
                                           SMTO_ABORTIFHUNG, 5000, &answered);
    if (asked) remoteIdeal.Read(&ideal, sizeof ideal);
    Check(asked && answered != 0 && ideal.cx > 0 && ideal.cy > 0,
          "button " + std::to_string(id) + " is a Common Controls 6 button (ideal size " +
              std::to_string(ideal.cx) + "x" + std::to_string(ideal.cy) + ")");
  } else if (verb == "no-image") {
    for (int each : Ids(argument))
      Check(Control(each) != nullptr && ImageOf(Control(each)) == 0,
            "control " + std::to_string(each) + " shows no image");
  } else if (verb == "menu-folder") {
    MakeMenuFolder(id, value);
  } else if (verb == "chooser-open") {
    OpenChooser(pid, argument);
  } else if (verb == "chooser-tree") {
    std::string listed;
    for (const auto& item : TreeItems()) listed += (listed.empty() ? "" : ",") + item.second;
    Check(listed == argument, "tree items \"" + listed + "\", want \"" + argument + "\"");
  } else if (verb == "chooser-selected") {
    Check(SelectedPath() == argument,
          "selected \"" + SelectedPath() + "\", want \"" + argument + "\"");
  } else if (verb == "chooser-select") {
    SelectPath(argument);
  } else if (verb == "chooser-apply") {
    PostMessageA(Control(kChooserApply, chooser), BM_CLICK, 0, 0);
    Sleep(150);
  } else if (verb == "chooser-message") {
    AnswerChooserMessage(pid, argument);
  } else if (verb == "chooser-close") {
    PostMessageA(chooser, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box
    Sleep(150);
  } else if (verb == "chooser-altf4") {
    PostMessageA(Control(kChooserTree, chooser), WM_SYSKEYDOWN, VK_F4, 1 << 29);
    Sleep(150);
  } else if (verb == "chooser-gone") {
    WaitForChooserGone();
  } else if (verb == "browse") {
    BrowseForFolder(pid, argument);
  } else if (verb == "answer") {
    AnswerMessageBox(pid, id);
  } else if (verb == "shot") {
    Screenshot(argument);
  } else if (verb == "shot-installing") {
    ScreenshotWhileInstalling(argument);
  } else {
    Check(false, "known step " + step);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: wizard_driver SETUP STEPS [SHOT_FOLDER]\n");
    return 2;
  }
  const std::string setup = WindowsPath(argv[1]);
  std::string steps = argv[2];
  if (argc > 3) shotFolder = WindowsPath(argv[3]);
  // "quiet|STEPS": the installer runs with /Q; the steps answer the windows
  // that it shows alone, with no wizard to find.
  const bool quiet = steps.compare(0, 6, "quiet|") == 0;
  if (quiet) steps.erase(0, 6);

  std::string commandLine = "\"" + setup + "\"" + (quiet ? " /Q" : "");
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::printf("FAILED: cannot start %s\n", setup.c_str());
    return 100;
  }
  CloseHandle(process.hThread);
  app = process.hProcess;
  const DWORD started = GetTickCount();
  DWORD pid = process.dwProcessId;
  // "language:SHOT|STEPS": the language chooser comes first (no language of
  // the list is the user's); it is shot and answered with its first entry.
  if (steps.compare(0, 9, "language:") == 0) {
    const size_t bar = steps.find('|');
    const std::string shot = steps.substr(9, bar == std::string::npos ? std::string::npos : bar - 9);
    steps.erase(0, bar == std::string::npos ? steps.size() : bar + 1);
    HWND chooser = WaitForTopLevel(pid, "QuorvelListChooser", 30000);
    Check(chooser != nullptr, "the language chooser appears");
    if (chooser != nullptr) {
      // Its layout scaled with the screen, as the wizard's is.
      RECT client = {};
      GetClientRect(chooser, &client);
      Check(client.right == Scaled(140) && client.bottom == Scaled(55),
            "language chooser client area " + std::to_string(client.right) + " x " +
                std::to_string(client.bottom));
      HWND list = GetDlgItem(chooser, 100), ok = GetDlgItem(chooser, IDOK);
      // A drop-down list takes the height its font gives it.
      RECT place = {};
      if (list != nullptr) GetWindowRect(list, &place);
      MapWindowPoints(nullptr, chooser, reinterpret_cast<POINT*>(&place), 2);
      Check(list != nullptr && place.left == Scaled(5) && place.top == Scaled(5) &&
                place.right - place.left == Scaled(130),
            "language list at " + (list != nullptr ? PlaceOf(list) : std::string("-")));
      Check(ok != nullptr && PlaceOf(ok) == ScaledPlace(40, 32, 60, 18),
            "its OK button at " + (ok != nullptr ? PlaceOf(ok) : std::string("-")));
      Screenshot(shot);
      PostMessageA(ok, BM_CLICK, 0, 0);
    }
  }
  for (int waited = 0; !quiet && form == nullptr && waited < 30000; waited += 25) {
    form = WaitForTopLevel(pid, "QuorvelForm", 0);
    if (form == nullptr && WaitForSingleObject(app, 0) == WAIT_OBJECT_0) {
      form = WaitForTopLevel(0, "QuorvelForm", 0);
      if (form != nullptr) {
        CloseHandle(app);
        GetWindowThreadProcessId(form, &pid);
        app = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                              PROCESS_VM_READ | PROCESS_VM_WRITE,
                          FALSE, pid);
      }
    }
    if (form == nullptr) Sleep(25);
  }
  if (!quiet) {
    Check(form != nullptr, "the wizard window appears");
    std::printf("window shown %lu ms after the start\n", GetTickCount() - started);
  }
  if (form != nullptr || quiet) {
    WaitForInputIdle(process.hProcess, 5000);
    for (size_t start = 0; start <= steps.size();) {
      size_t end = steps.find('|', start);
      if (end == std::string::npos) end = steps.size();
      if (end > start) RunStep(steps.substr(start, end - start), pid);
      start = end + 1;
    }
  }
  DWORD exitCode = 100;
  if (WaitForSingleObject(app, 30000) != WAIT_OBJECT_0) {
    Check(false, "the installer ends");
    TerminateProcess(app, 100);
  } else {
    GetExitCodeProcess(app, &exitCode);
  }
  CloseHandle(app);
  std::printf("%d checks failed\n", failed);
  return failed != 0 ? 100 : static_cast<int>(exitCode);
}
