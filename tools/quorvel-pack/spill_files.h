// Builder: the pack writer's spill files, in the build's temporary folder:
// a large stored entry waits in one while the entries before it are
// encoded, then is copied into the pack and removed.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "payload/byte_sink.h"
#include "payload/pack_writer.h"

namespace quorvel::pack {

class SpillFiles {
 public:
  explicit SpillFiles(std::string folder) : folder_(std::move(folder)) {}
  // Null with a message when the file cannot be made; any thread may call.
  std::unique_ptr<SpillFile> Create(std::string* error);

 private:
  std::string folder_;
  std::atomic<unsigned> made_{0};
};

}  // namespace quorvel::pack
