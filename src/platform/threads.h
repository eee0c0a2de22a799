// Platform layer, threads: how many processors there are, work started on
// a thread of its own and waited for, and a count that threads wait on (a
// semaphore). The installer uses them to decode and write several entries
// of a pack at once; everything else runs on one thread.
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

// A count shared by threads: Add raises it, Take waits until it is above
// zero and lowers it by one. Whatever one thread wrote before Add, the
// thread whose Take that Add ends sees.
using CounterHandle = void*;
CounterHandle NewCounter();  // at zero; null when none could be made
void AddToCounter(CounterHandle counter, unsigned amount);
void TakeFromCounter(CounterHandle counter);
void DeleteCounter(CounterHandle counter);

}  // namespace quorvel::platform
