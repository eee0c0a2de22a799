// Host platform layer, threads: std::thread, so that tests run the pack
// reader's decoding on real threads (and under ThreadSanitizer if wanted).
#include <thread>

#include "platform/threads.h"

namespace quorvel::platform {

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

}  // namespace quorvel::platform
