// End-to-end fixture: a "version.dll" planted beside setup.exe, as in a
// download folder. If any process loads it, it leaves a marker file in the
// temporary folder, which the test's snapshot of that folder shows.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH + 32] = "";
        DWORD length = GetTempPathA(MAX_PATH, path);
        if (length > 0 && length < MAX_PATH) {
            lstrcatA(path, "planted-version-dll-was-loaded");
            HANDLE marker = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
        }
    }
    return TRUE;
}
