// The C library functions that the compiler itself calls in the setup stub and
// Uninstall.exe (copies, fills, comparisons, allocation), bound to the program
// before link-time optimisation runs: binutils crashes (signal 11) when an
// import is first asked for by the code that LTO produces, and without the C
// runtime's start-up nothing else asks for them early. If the stub's link
// crashes after a change, a function missing here is the likely cause: compare
// with `nm -u` of the LTO object (-save-temps). Built without LTO.
#include <cstdlib>
#include <cstring>

extern "C" {
using CFunction = void (*)();
extern const CFunction kStubCImports[];
const CFunction kStubCImports[] = {
    reinterpret_cast<CFunction>(&memcpy),  reinterpret_cast<CFunction>(&memmove),
    reinterpret_cast<CFunction>(&memset),  reinterpret_cast<CFunction>(&memcmp),
    reinterpret_cast<CFunction>(&memchr),  reinterpret_cast<CFunction>(&strlen),
    reinterpret_cast<CFunction>(&strcmp),  reinterpret_cast<CFunction>(&strncmp),
    reinterpret_cast<CFunction>(&malloc),  reinterpret_cast<CFunction>(&free),
    reinterpret_cast<CFunction>(&abort),
};
}
