// Payload (builder side): runs numbered jobs on a pool of threads and hands
// their results to the caller in job order, as they become ready. At most
// `window` results wait at a time, so memory stays bounded whatever the
// count; among the jobs the window allows, the heaviest starts first, so
// that one large job does not end up last.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel {

// work(i) runs on a pool thread; consume(i, result) on the calling thread,
// in order 0, 1, 2, ...; a consume that returns false stops the run (no
// further job starts) and RunOrderedJobs returns false.
template <typename Result>
bool RunOrderedJobs(size_t count, unsigned threads, size_t window,
                    const std::function<uint64_t(size_t)>& weight,
                    const std::function<Result(size_t)>& work,
                    const std::function<bool(size_t, Result&)>& consume) {
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) {
      Result result = work(i);
      if (!consume(i, result)) return false;
    }
    return true;
  }
  if (window < threads) window = threads;
  enum State : uint8_t { kWaiting, kRunning, kDone };
  std::vector<State> states(count, kWaiting);
  std::vector<Result> results(count);
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0;  // the next result to consume
  bool stop = false;

  // Under the lock: the heaviest waiting job in the window, or count.
  auto pick = [&]() {
    size_t best = count;
    size_t end = next + window < count ? next + window : count;
    for (size_t i = next; i < end; ++i) {
      if (states[i] == kWaiting && (best == count || weight(i) > weight(best))) best = i;
    }
    return best;
  };
  auto worker = [&]() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      size_t job = count;
      changed.wait(lock, [&] { return stop || next >= count || (job = pick()) != count; });
      if (stop || job == count) return;
      states[job] = kRunning;
      lock.unlock();
      Result result = work(job);
      lock.lock();
      results[job] = std::move(result);
      states[job] = kDone;
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  bool ok = true;
  for (size_t i = 0; i < count && ok; ++i) {
    Result result;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return states[i] == kDone; });
      result = std::move(results[i]);
      results[i] = Result();
    }
    ok = consume(i, result);
    std::lock_guard<std::mutex> lock(mutex);
    if (ok) {
      next = i + 1;
    } else {
      stop = true;
    }
    changed.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
    changed.notify_all();
  }
  for (std::thread& thread : pool) thread.join();
  return ok;
}

}  // namespace quorvel
