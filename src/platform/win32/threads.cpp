// Win32 platform layer, threads: CreateThread, waited for with
// WaitForSingleObject; counters are semaphores. The stub's runtime takes
// its memory from the C library's allocator, which is safe on several
// threads.
#include <windows.h>

#include "platform/threads.h"

namespace quorvel::platform {
namespace {

struct Start {
  void (*run)(void*);
  void* context;
};

DWORD WINAPI ThreadMain(void* parameter) {
  Start start = *static_cast<Start*>(parameter);
  delete static_cast<Start*>(parameter);
  start.run(start.context);
  return 0;
}

}  // namespace

unsigned ProcessorCount() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  unsigned count = 0;
  for (; process != 0; process &= process - 1) ++count;
  return count > 0 ? count : 1;
}

ThreadHandle StartThread(void (*run)(void* context), void* context) {
  Start* start = new Start{run, context};
  // A small stack: the work is a decoder's loop and a file's writing.
  HANDLE thread = CreateThread(nullptr, 64 * 1024, ThreadMain, start,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) delete start;
  return thread;
}

void JoinThread(ThreadHandle thread) {
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

CounterHandle NewCounter() { return CreateSemaphoreA(nullptr, 0, MAXLONG, nullptr); }

void AddToCounter(CounterHandle counter, unsigned amount) {
  ReleaseSemaphore(counter, LONG(amount), nullptr);
}

void TakeFromCounter(CounterHandle counter) { WaitForSingleObject(counter, INFINITE); }

void DeleteCounter(CounterHandle counter) {
  if (counter != nullptr) CloseHandle(counter);
}

}  // namespace quorvel::platform
