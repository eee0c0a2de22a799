// Builder: a mapped file as the encoder's input, shared by both seams; each
// system gives the three calls below.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "payload/pack_writer.h"

namespace quorvel::pack {

// The mapping of `size` bytes at `data`, unmapped when it ends. What the
// encoder has gone past leaves memory, in whole pages; it would be read back
// from the file if it were needed again.
std::unique_ptr<EntryBytes> MappedBytes(uint8_t* data, size_t size);

size_t MappingPageSize();
void DropMappedPages(uint8_t* start, size_t size);
void Unmap(uint8_t* data, size_t size);

}  // namespace quorvel::pack
