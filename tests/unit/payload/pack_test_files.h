// Payload tests: a scratch folder that works on both targets (the host
// sandbox natively, the real temporary folder under Wine), whole-file
// helpers through the platform layer, and a hand assembler for packs whose
// every field a test chooses itself (raw directory, arbitrary sizes).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "payload/pack_format.h"
#include "platform/files.h"
#include "platform/system.h"
#ifndef _WIN32
#include "platform/host/host_control.h"
#endif

namespace quorvel::testing {

using Bytes = std::vector<uint8_t>;

// Wine keeps no creation time on a Linux file system (SetFileTime's value is
// dropped and the inode's change time comes back); the host layer and
// Windows itself keep it.
#ifdef _WIN32
constexpr bool kCreationTimeKept = false;
#else
constexpr bool kCreationTimeKept = true;
#endif

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The file system path of a Windows path on this target.
inline std::string LocalPath(const std::string& windowsPath) {
#ifdef _WIN32
  return windowsPath;
#else
  return host::HostPath(windowsPath);
#endif
}

inline bool WriteWholeFile(const std::string& path, const Bytes& bytes) {
  platform::FileHandle file = platform::OpenFile(path, platform::FileAccess::CreateAlways);
  if (file == nullptr) return false;
  bool ok = platform::WriteExact(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
  platform::CloseFile(file);
  return ok;
}

// False when the file is missing or unreadable.
inline bool ReadWholeFile(const std::string& path, Bytes* bytes) {
  platform::FileHandle file = platform::OpenFile(path, platform::FileAccess::Read);
  if (file == nullptr) return false;
  uint64_t size = 0;
  bool ok = platform::FileSizeOf(file, &size);
  if (ok) {
    bytes->assign(static_cast<size_t>(size), 0);
    ok = size == 0 || platform::ReadExact(file, bytes->data(), static_cast<uint32_t>(size));
  }
  platform::CloseFile(file);
  return ok;
}

// A fresh, empty folder for one test; removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    std::string unique = "quorvel-pack-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
#ifdef _WIN32
    path_ = platform::TemporaryFolder() + unique + "\\";
#else
    sandbox_ = ::testing::TempDir() + unique;
    std::filesystem::remove_all(sandbox_);
    host::ResetSandbox(sandbox_);
    path_ = "C:\\TEMP\\scratch\\";
#endif
    std::filesystem::remove_all(LocalPath(path_));
    std::filesystem::create_directories(LocalPath(path_));
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(LocalPath(path_), ignored);
    if (!sandbox_.empty()) std::filesystem::remove_all(sandbox_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Windows path ending in "\".
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
  std::string sandbox_;
};

// One directory entry with the bytes it stores; sizes are free to lie.
struct RawEntry {
  std::string name;
  uint32_t type = format::kEntryFile;
  uint32_t unpackedSize = 0;
  Bytes stored;  // the packed bytes in the data area
  uint64_t creationTime = 0;
  uint64_t lastWriteTime = 0;
};

inline RawEntry RawFile(const std::string& name, const std::string& content,
                        uint64_t creation = 0, uint64_t lastWrite = 0) {
  return {name, format::kEntryFile, static_cast<uint32_t>(content.size()), BytesOf(content),
          creation, lastWrite};
}

inline RawEntry FolderEntry(const std::string& name) { return {name, format::kEntryFolder, 0, {}, 0, 0}; }

inline void PutLe32(Bytes* out, uint32_t value) {
  uint8_t bytes[4];
  format::WriteLe32(bytes, value);
  out->insert(out->end(), bytes, bytes + 4);
}

inline void PutLe64(Bytes* out, uint64_t value) {
  PutLe32(out, static_cast<uint32_t>(value));
  PutLe32(out, static_cast<uint32_t>(value >> 32));
}

inline Bytes RawDirectory(const std::vector<RawEntry>& entries, uint32_t dataOffset) {
  Bytes directory;
  PutLe32(&directory, static_cast<uint32_t>(entries.size()));
  uint32_t position = dataOffset;
  for (const RawEntry& entry : entries) {
    directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    directory.push_back(0);
    PutLe32(&directory, entry.type);
    PutLe32(&directory, entry.unpackedSize);
    PutLe32(&directory, static_cast<uint32_t>(entry.stored.size()));
    PutLe32(&directory, position);
    PutLe64(&directory, entry.creationTime);
    PutLe64(&directory, entry.lastWriteTime);
    position += static_cast<uint32_t>(entry.stored.size());
  }
  return directory;
}

inline void PutTrailer(Bytes* pack, uint32_t dirUnpacked, uint32_t dirPacked, uint32_t dataOffset) {
  PutLe32(pack, dirUnpacked);
  PutLe32(pack, dirPacked);
  PutLe32(pack, dataOffset);
  PutLe32(pack, format::kPackMagic);
}

// Data area, raw directory and trailer, to follow `dataOffset` bytes of
// whatever precedes the pack.
inline Bytes AssemblePack(const std::vector<RawEntry>& entries, uint32_t dataOffset = 0) {
  Bytes pack;
  for (const RawEntry& entry : entries) pack.insert(pack.end(), entry.stored.begin(), entry.stored.end());
  Bytes directory = RawDirectory(entries, dataOffset);
  pack.insert(pack.end(), directory.begin(), directory.end());
  PutTrailer(&pack, static_cast<uint32_t>(directory.size()), static_cast<uint32_t>(directory.size()),
             dataOffset);
  return pack;
}

// The block that decodes to "abcabc", with its checksum.
inline Bytes AbcabcBlock() {
  return {0x4A, 0x43, 0x06, 0x00, 0x00, 0x00, 0xC2, 0xCA, 0xCC,
          0xC1, 0x56, 0x6C, 0xD8, 0x20, 0x00, 0x00, 0x0D, 0x30};
}

}  // namespace quorvel::testing
