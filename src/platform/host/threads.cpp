// Host platform layer, threads: std::thread, and counters made of a mutex
// and a condition variable, so that tests run the pack reader's workers on
// real threads.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/threads.h"

namespace quorvel::platform {
namespace {

struct Counter {
  std::mutex mutex;
  std::condition_variable raised;
  unsigned long count = 0;
};

}  // namespace

unsigned ProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

ThreadHandle StartThread(void (*run)(void* context), void* context) {
  return new std::thread(run, context);
}

void JoinThread(ThreadHandle thread) {
  auto* running = static_cast<std::thread*>(thread);
  running->join();
  delete running;
}

CounterHandle NewCounter() { return new Counter; }

void AddToCounter(CounterHandle handle, unsigned amount) {
  auto* counter = static_cast<Counter*>(handle);
  {
    std::lock_guard<std::mutex> lock(counter->mutex);
    counter->count += amount;
  }
  counter->raised.notify_all();
}

void TakeFromCounter(CounterHandle handle) {
  auto* counter = static_cast<Counter*>(handle);
  std::unique_lock<std::mutex> lock(counter->mutex);
  counter->raised.wait(lock, [counter] { return counter->count > 0; });
  --counter->count;
}

void DeleteCounter(CounterHandle handle) { delete static_cast<Counter*>(handle); }

}  // namespace quorvel::platform
