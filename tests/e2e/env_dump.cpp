// End-to-end fixture program, shipped in a product's outer pack as the
// helper that runs after the installation: writes the environment it was
// started with (InstallDir, SetupExeDir) and its working folder to
// InstallDir + "helper-env.txt", so that a test can read what it saw.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Variable(const char* name) {
    char value[MAX_PATH] = "";
    DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? value : "(not set)";
}

}  // namespace

int main() {
    const std::string installDir = Variable("InstallDir");
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, folder);
    FILE* file = std::fopen((installDir + "helper-env.txt").c_str(), "wb");
    if (!file) return 1;
    std::fprintf(file, "InstallDir=%s\r\nSetupExeDir=%s\r\nworking folder=%s\r\n", installDir.c_str(),
                 Variable("SetupExeDir").c_str(), folder);
    std::fclose(file);
    return 0;
}
