// Platform layer, memory: whether a large buffer can be had. The installer
// is built without exceptions, so a container that runs out of memory ends
// the process; code that may ask for a buffer as large as a file asks here
// first and treats "no" as a failure it can report.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

namespace quorvel::platform {

inline bool CanAllocate(uint64_t bytes) {
  if (bytes > SIZE_MAX) return false;
  void* probe = ::operator new(size_t(bytes), std::nothrow);
  ::operator delete(probe);
  return probe != nullptr;
}

}  // namespace quorvel::platform
