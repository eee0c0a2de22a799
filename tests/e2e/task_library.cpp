// End-to-end fixture: a component library for the register task. Its
// registration entries write a marker text file beside the library, naming
// the entry called and the library's path, so that a test reads what ran.
#include <windows.h>

#include <string>

namespace {

HMODULE g_module = nullptr;

HRESULT WriteMarker(const char* entry) {
    char path[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(g_module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return E_FAIL;
    const std::string library(path, length);
    const std::string marker = library + "." + entry + ".txt";
    HANDLE file = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
    const std::string text = std::string(entry) + " of " + library + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return S_OK;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
    return WriteMarker("registered");
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
    return WriteMarker("unregistered");
}
