// Fault-test helper: a running program that holds a file the way a running
// program holds its own .exe: open for reading, shared for reading only, so
// that Windows refuses to write, delete or replace it. Writes READY once
// the file is held and keeps it until the process is ended.
//   file_holder.exe FILE READY
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    HANDLE held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 1;
    FILE* ready = std::fopen(argv[2], "wb");
    if (!ready) return 1;
    std::fclose(ready);
    for (;;) Sleep(1000);
}
