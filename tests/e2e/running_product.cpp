// End-to-end fixture program: stands for the installed product while it
// runs. With an argument it also holds a named mutex of that name. It ends
// after a minute at the latest, or when the test ends it.
#include <windows.h>

int main(int argc, char** argv) {
    HANDLE mutex = argc > 1 ? CreateMutexA(nullptr, FALSE, argv[1]) : nullptr;
    Sleep(60000);
    if (mutex) CloseHandle(mutex);
    return 0;
}
