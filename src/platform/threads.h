// Platform layer, threads: how many processors there are, and work started
// on a thread of its own and waited for. The installer uses them to decode
// several entries of a pack at once; everything else runs on one thread.
#pragma once

namespace quorvel::platform {

// The processors this process may run on (at least 1).
unsigned ProcessorCount();

using ThreadHandle = void*;
// Calls run(context) on a new thread; null when no thread could be started
// (the caller then does the work itself).
ThreadHandle StartThread(void (*run)(void* context), void* context);
// Waits until the thread has returned, and forgets it.
void JoinThread(ThreadHandle thread);

}  // namespace quorvel::platform
