// Setup driver: how the run names what it could not do. The texts are
// fixed English, as the language files have no words for them.
#pragma once
#include <cstddef>
#include <string>

#include "state/setup_state.h"

namespace quorvel {

// One progress-list line: what failed, and which file, link or value.
std::string FailureLine(const Failure& failure);
// The final page's status with the number of things left undone.
std::string IncompleteStatus(size_t count);

}  // namespace quorvel
