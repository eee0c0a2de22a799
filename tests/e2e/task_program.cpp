// End-to-end fixture: a program for the run task. It writes its command line
// and working folder to a text file beside itself (its own path + ".txt"),
// so that a test sees that it ran, how it was started and where.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    char path[MAX_PATH] = "", folder[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    GetCurrentDirectoryA(MAX_PATH, folder);
    FILE* file = std::fopen((std::string(path, length) + ".txt").c_str(), "wb");
    if (!file) return 1;
    std::fprintf(file, "command line=%s\r\nworking folder=%s\r\n", GetCommandLineA(), folder);
    std::fclose(file);
    return 0;
}
