// Win32 platform layer, shell: special folders through the shell's item
// lists, the Windows and System folders, shell links through COM
// (IShellLinkA + IPersistFile, COM initialised around each), and
// SetupPromptReboot from setupapi.dll in the System folder.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

#include "platform/shell.h"
#include "platform/win32/dll_loading.h"
#include "platform/win32/form_window.h"

namespace quorvel::platform {
namespace {

// The array reference fixes the buffer at MAX_PATH. Length -1 converts the terminator too, so 259
// characters fit, while 260 make the call return 0 and the result false.
bool AnsiToWide(const std::string& text, WCHAR (&wide)[MAX_PATH]) {
  return MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, MAX_PATH) > 0;
}

// CoInitialize for the length of one link operation; CoUninitialize only
// when it succeeded (S_FALSE counts: COM was already initialised).
class ComScope {
 public:
  // If COM already runs here in another threading mode, CoInitialize fails. COM is still usable
  // then, but that start is not this scope's to undo.
  ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  // A copy would call CoUninitialize a second time for a single CoInitialize.
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

// The caller owns the reference and must hold a ComScope that outlives it.
IShellLinkA* NewShellLink() {
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link)))) {
    return nullptr;
  }
  return link;
}

// A second interface on the same object, with its own reference: file and link are each released
// once.
IPersistFile* PersistFileOf(IShellLinkA* link) {
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    return nullptr;
  }
  return file;
}

using SetupPromptRebootFn = INT(WINAPI*)(void*, HWND, BOOL);

}  // namespace

// Goes from the folder's id to an item list and from there to a path. Folders that exist only in
// the shell have no path and give false; *path then stays unchanged.
bool ShellFolderPath(ShellFolderId id, std::string* path) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, static_cast<int>(id), &items)) ||
      items == nullptr) {
    return false;
  }
  char buffer[MAX_PATH] = "";
  BOOL found = SHGetPathFromIDListA(items, buffer);
  // The shell allocated the list and the caller must free it, so this comes before the test and
  // covers both results.
  CoTaskMemFree(items);
  if (!found) return false;
  *path = buffer;
  return true;
}

bool WindowsFolderPath(std::string* path) {
  char buffer[MAX_PATH];
  UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
  // On success the length leaves out the terminator: "C:\WINDOWS" gives 10. A buffer that is too
  // small gives the size needed instead, which is at least MAX_PATH, and the buffer must not be
  // read then.
  if (length == 0 || length >= MAX_PATH) return false;
  path->assign(buffer, length);
  return true;
}

// Follows the same length rule as WindowsFolderPath; "C:\WINDOWS\system32" gives 19.
bool SystemFolderPath(std::string* path) {
  char buffer[MAX_PATH];
  UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  path->assign(buffer, length);
  return true;
}

bool SaveShellLink(const ShellLinkData& link) {
  // Declared first and so destroyed last: both interfaces are released before COM is closed, on
  // each return path.
  ComScope com;
  IShellLinkA* shellLink = NewShellLink();
  if (shellLink == nullptr) return false;
  // The setters' results are not looked at: Save reports what matters.
  shellLink->SetPath(link.target.c_str());
  shellLink->SetArguments(link.arguments.c_str());
  shellLink->SetWorkingDirectory(link.workingFolder.c_str());
  shellLink->SetDescription(link.description.c_str());
  shellLink->SetShowCmd(link.showCommand);
  // The low byte is the virtual key, the high byte the modifiers: Ctrl+Alt+A is 0x0641.
  shellLink->SetHotkey(static_cast<WORD>(link.hotkey));
  shellLink->SetIconLocation(link.iconFile.c_str(), link.iconIndex);
  bool saved = false;
  if (IPersistFile* file = PersistFileOf(shellLink)) {
    WCHAR widePath[MAX_PATH];
    // IPersistFile takes wide paths only. The order of the && keeps Save from reading a buffer
    // that was not filled.
    saved = AnsiToWide(link.linkFile, widePath) && SUCCEEDED(file->Save(widePath, TRUE));
    file->Release();
  }
  shellLink->Release();
  return saved;
}

// Collects everything in a local copy and assigns it at the end, so a link that can be read only
// in part leaves *link as it was.
bool LoadShellLink(const std::string& path, ShellLinkData* link) {
  ComScope com;
  IShellLinkA* shellLink = NewShellLink();
  if (shellLink == nullptr) return false;
  bool loaded = false;
  if (IPersistFile* file = PersistFileOf(shellLink)) {
    WCHAR widePath[MAX_PATH];
    loaded = AnsiToWide(path, widePath) && SUCCEEDED(file->Load(widePath, STGM_READ));
    file->Release();
  }
  // One buffer serves all the text getters, so each result is copied before the next call
  // overwrites it. `number` is shared in the same way, first for the show command, then for the
  // icon index.
  char text[MAX_PATH * 4];
  int number = 0;
  WORD hotkey = 0;
  ShellLinkData read;
  read.linkFile = path;
  // Each getter is checked; the raw path keeps environment strings as saved.
  loaded = loaded && SUCCEEDED(shellLink->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH));
  if (loaded) read.target = text;
  // Once `loaded` is false the && skips each later getter, so the first failure decides the
  // result.
  loaded = loaded && SUCCEEDED(shellLink->GetArguments(text, sizeof text));
  if (loaded) read.arguments = text;
  loaded = loaded && SUCCEEDED(shellLink->GetWorkingDirectory(text, sizeof text));
  if (loaded) read.workingFolder = text;
  loaded = loaded && SUCCEEDED(shellLink->GetDescription(text, sizeof text));
  if (loaded) read.description = text;
  loaded = loaded && SUCCEEDED(shellLink->GetShowCmd(&number));
  if (loaded) read.showCommand = number;
  loaded = loaded && SUCCEEDED(shellLink->GetHotkey(&hotkey));
  read.hotkey = hotkey;
  loaded = loaded && SUCCEEDED(shellLink->GetIconLocation(text, sizeof text, &number));
  if (loaded) {
    read.iconFile = text;
    read.iconIndex = number;
    *link = read;
  }
  shellLink->Release();
  return loaded;
}

void PromptForRestart() {
  HMODULE setupApi = win32::LoadSystemDll(win32::SystemDll::SetupApi);
  if (setupApi == nullptr) return;
  auto prompt = reinterpret_cast<SetupPromptRebootFn>(
      reinterpret_cast<void*>(GetProcAddress(setupApi, "SetupPromptReboot")));
  // Without a file queue the function takes a restart as needed and asks the user; FALSE means it
  // is more than a check. The library may be freed only after this call returns.
  if (prompt != nullptr) prompt(nullptr, nullptr, FALSE);
  FreeLibrary(setupApi);
}

namespace {

// The dialog opens at the start folder: it is selected once the dialog is up.
int CALLBACK SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM startFolder) {
  // TRUE says that the last argument is a path string and not an item list. It is the pointer
  // BrowseForFolder stored in browse.lParam.
  if (message == BFFM_INITIALIZED) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, startFolder);
  return 0;
}

}  // namespace

// SHBrowseForFolderA returns only when the dialog has closed, so the pointers into title and
// startFolder stay valid for its whole life. Cancelling gives false and leaves *folder unchanged.
bool BrowseForFolder(FormHandle owner, const std::string& title, const std::string& startFolder,
                     std::string* folder) {
  BROWSEINFOA browse = {};
  browse.hwndOwner = win32::FormWindow(owner);
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = SelectStartFolder;
  browse.lParam = reinterpret_cast<LPARAM>(startFolder.c_str());
  LPITEMIDLIST picked = SHBrowseForFolderA(&browse);
  if (picked == nullptr) return false;
  char path[MAX_PATH];
  const bool found = SHGetPathFromIDListA(picked, path) != FALSE;
  CoTaskMemFree(picked);
  if (!found) return false;
  *folder = path;
  // Callers can append a file name directly: "C:\Games" becomes "C:\Games\", while the root "C:\"
  // already ends in a backslash and stays.
  if (folder->empty() || folder->back() != '\\') *folder += '\\';
  return true;
}

}  // namespace quorvel::platform
