// The demo product's program: a window that says hello and shows where it
// was started from and the "InstallDir" it inherited (set by the installer
// for the programs it starts). Plain Win32, no part of the installer.
#include <windows.h>

#include <string>

namespace {

std::string Greeting() {
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder = exe;
    folder.erase(folder.find_last_of("\\/") + 1);
    char installDir[MAX_PATH] = "";
    DWORD length = GetEnvironmentVariableA("InstallDir", installDir, MAX_PATH);
    std::string inherited = length > 0 && length < MAX_PATH ? installDir : "(not set)";
    return "Hello from the Quorvel sample!\r\n\r\nStarted from: " + folder +
           "\r\nInstallDir: " + inherited;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "QuorvelSample";
    if (!RegisterClassA(&windowClass)) return 1;
    HWND window = CreateWindowA("QuorvelSample", "Quorvel Sample", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 480, 200, nullptr, nullptr,
                                instance, nullptr);
    if (!window) return 1;
    std::string text = Greeting();
    CreateWindowA("STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 16, 16, 440, 120, window,
                  nullptr, instance, nullptr);
    ShowWindow(window, show);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
