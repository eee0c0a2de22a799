// Payload: where a pack ends inside a file. Usually at the file's end; in a
// signed installer, just before the PE certificate table that ends the file
// (with the table's alignment padding in between).
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace quorvel {

// The offset just past the pack's trailer, or 0 when no "Pack" trailer is
// found at either place.
uint64_t FindPackEnd(platform::FileHandle file, uint64_t fileSize);

}  // namespace quorvel
