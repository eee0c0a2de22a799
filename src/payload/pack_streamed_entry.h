// Payload: the pack reader's way with a file entry too large to hold in
// memory. Its data is decoded straight into the file being written (a
// raw entry copied piece by piece), so that the installer's memory stays
// bounded whatever the file's size, up to the format's 4 GiB - 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "payload/file_replacement.h"
#include "platform/files.h"

namespace quorvel {

struct PackEntry;

// What became of an entry's data.
enum class EntryDataResult { Ready, Damaged, Unreadable, NoMemory };

using EntryBuffer = std::unique_ptr<uint8_t[]>;
// Null when the memory is not there: a 32-bit installer may meet entries
// larger than it can hold.
EntryBuffer AllocateEntryBuffer(uint64_t size);

// Entries above `largestHeld` bytes are streamed, through a block buffer
// of `inputBytes` and an output window of `windowBytes`: an entry held in
// memory takes its packed and its unpacked bytes, a streamed one about the
// window. The reader holds the entries it has read ahead up to
// `largestHeld` bytes per working thread (or one entry).
// The window keeps 13.5 MiB of the 16 MiB that the builder's matches reach
// back (31/32 of it, while the rest is written). Measured on a 1 GiB file
// of Windows programs under Wine, beside NSIS's installer of it: a 17 MiB
// window, which reads no match back, took 0.45 times its time and 1.98
// times its memory; 14 MiB 0.51 and 1.84; 12 MiB 0.57 and 1.75.
struct StreamLimits {
  uint32_t largestHeld = 16u << 20;
  size_t inputBytes = 256u << 10;
  size_t windowBytes = 14u << 20;
};

// Writes `entry`, whose data starts at the pack's current position, as
// `path` through `writer`. With `verified`, a block must end exactly as the
// builder ends one and carry its true checksum, and raw data is Damaged.
// Ready: the file was written (or `writer` failed, `*written` tells).
EntryDataResult WriteStreamedEntry(platform::FileHandle pack, const PackEntry& entry,
                                   bool verified, const StreamLimits& limits,
                                   const std::string& path, const FileWriter& writer,
                                   const FileTimes* times, bool* written);

}  // namespace quorvel
