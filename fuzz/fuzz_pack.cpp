// Fuzz target (libFuzzer, host platform layer): arbitrary bytes as a pack
// file, opened, verified and extracted into a scratch folder of the host
// sandbox. Every file the extraction leaves must lie inside the target
// folder; anything else aborts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_sandbox.h"
#include "payload/pack_format.h"
#include "payload/pack_locator.h"
#include "payload/pack_reader.h"
#include "platform/files.h"
#include "platform/host/host_control.h"

namespace {

using namespace quorvel;

const char kPackPath[] = "C:\\TEMP\\fuzz\\input.pck";
const char kTarget[] = "C:\\TEMP\\fuzz\\out\\";
// Entries are held whole in memory; sizes beyond this only test the allocator.
constexpr uint64_t kMemoryLimit = 16u << 20;

using fuzz::SandboxRoot;

bool WriteInput(const uint8_t* data, size_t size) {
  platform::FileHandle file = platform::OpenFile(kPackPath, platform::FileAccess::CreateAlways);
  if (file == nullptr) return false;
  bool ok = platform::WriteExact(file, data, static_cast<uint32_t>(size));
  platform::CloseFile(file);
  return ok;
}

// The directory's unpacked size as the trailer claims it (0 without one).
uint32_t ClaimedDirectorySize() {
  platform::FileHandle file = platform::OpenFile(kPackPath, platform::FileAccess::Read);
  uint64_t size = 0;
  uint32_t claimed = 0;
  if (file != nullptr && platform::FileSizeOf(file, &size)) {
    uint64_t end = FindPackEnd(file, size);
    uint8_t trailer[format::kTrailerSize];
    if (end >= format::kTrailerSize && platform::SeekFile(file, end - format::kTrailerSize) &&
        platform::ReadExact(file, trailer, sizeof trailer)) {
      claimed = format::ReadLe32(trailer + format::kTrailerDirUnpackedOffset);
    }
  }
  if (file != nullptr) platform::CloseFile(file);
  return claimed;
}

// Everything in the sandbox's drive C: must be a default folder, the input,
// or below the target folder.
void CheckNothingEscaped() {
  const std::filesystem::path drive = SandboxRoot() + "/C";
  const std::string fuzzFolder = (drive / "TEMP" / "fuzz").string();
  const std::string target = fuzzFolder + "/out";
  for (const auto& item : std::filesystem::recursive_directory_iterator(SandboxRoot())) {
    const std::string path = item.path().string();
    if (path.rfind(target, 0) == 0 || path == fuzzFolder + "/input.pck" || item.is_directory()) {
      continue;
    }
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterSandbox("pack");
  platform::MakeSureFolderPathExists("C:\\TEMP\\fuzz\\");
  if (!WriteInput(data, size) || ClaimedDirectorySize() > kMemoryLimit) return 0;
  PackReader reader;
  if (reader.Open(kPackPath, nullptr) == 1 && reader.TotalSize() <= kMemoryLimit) {
    reader.VerifyAll();
    reader.ExtractAll(kTarget, "ini|");
    CheckNothingEscaped();
  }
  std::filesystem::remove_all(host::HostPath(kTarget));
  return 0;
}
