// The setup stub's C++ runtime, in place of the parts of the library that
// bring its exception machinery along (unwinder, exception objects, type
// information, thread support: about 150 KB of the stub). The stub is built
// without exceptions: running out of memory, or a container asked for more
// than it can hold, ends the process, as the library itself does when it is
// built without exceptions. Code that may ask for a file-sized buffer asks
// platform::CanAllocate first.
// It is also the programs' entry point, in place of the C runtime's start-up
// (argument vector, stdio modes, TLS callbacks, floating-point set-up, the
// registration of unwind tables, the fix-up of data imported from DLLs: about
// 10 KB that neither program uses; a data import would now fail the link): the
// static constructors run, then the program between PrepareProcess and
// EndProcess, which ends the process without running destructors, as before.
#include <cstdlib>
#include <new>
#include <string>

#include "platform/system.h"
#include "platform/win32/stub_entry.h"

namespace {
[[noreturn]] void OutOfMemory() { std::abort(); }

void* Allocate(std::size_t size) {
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) OutOfMemory();
  return block;
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// What the containers' inline code calls on a misuse or an impossible size.
namespace std {
void __throw_bad_alloc() { OutOfMemory(); }
void __throw_bad_array_new_length() { OutOfMemory(); }
void __throw_length_error(const char*) { OutOfMemory(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_bad_function_call() { std::abort(); }
// Defined here, the library's object that holds it (with the new-handler
// functions and their writable word) is not linked.
const nothrow_t nothrow{};
}  // namespace std

// The library's own std::string is compiled with exceptions; this one is
// compiled with the stub's flags, so the library's copy is not linked.
template class std::__cxx11::basic_string<char>;
template std::string std::operator+(const char*, const std::string&);
template std::string std::operator+(char, const std::string&);

// The linker's table of static constructors: -1, the constructors, 0. They run
// last to first, as the C runtime runs them.
extern "C" void (*__CTOR_LIST__[])();

namespace {
void RunStaticConstructors() {
  std::size_t count = 0;
  while (__CTOR_LIST__[count + 1] != nullptr) ++count;
  for (; count > 0; --count) __CTOR_LIST__[count]();
}
}  // namespace

// Static destructors are registered here, and nothing keeps them: the process
// ends with ExitProcess (EndProcess), which never ran them.
extern "C" int atexit(void (*)()) { return 0; }

// The entry point named to the linker (-e); Windows passes nothing it needs.
extern "C" [[noreturn]] void __stdcall ProgramEntry() {
  RunStaticConstructors();
  quorvel::platform::PrepareProcess();
  quorvel::platform::EndProcess(quorvel::win32::RunProgram());
}
