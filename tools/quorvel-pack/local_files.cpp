// Builder: the parts of the seam that the standard library covers on every
// system.
#include "local_files.h"

#include <filesystem>
#include <system_error>

#include "mapped_bytes.h"

namespace quorvel::pack {
namespace {

class Mapping final : public EntryBytes {
 public:
  Mapping(uint8_t* data, size_t size) : data_(data), size_(size) {}
  ~Mapping() override { Unmap(data_, size_); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  BlockInput Input() override {
    return {data_, size_, [this](size_t from, size_t to) { Release(from, to); }};
  }

 private:
  // The page that `to` falls in is still in use.
  void Release(size_t from, size_t to) {
    const size_t page = MappingPageSize();
    const size_t start = from / page * page, end = to / page * page;
    if (end > start) DropMappedPages(data_ + start, end - start);
  }

  uint8_t* data_;
  size_t size_;
};

}  // namespace

std::unique_ptr<EntryBytes> MappedBytes(uint8_t* data, size_t size) {
  return std::unique_ptr<EntryBytes>(new Mapping(data, size));
}

bool MakeFolders(const std::string& path, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(path, code);
  if (code || !std::filesystem::is_directory(path)) {
    *error = "cannot create the folder " + path + (code ? ": " + code.message() : "");
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::vector<ByteSpan>& parts,
                         std::string* error) {
  OutputFile file;
  if (!file.Open(path, error)) return false;
  // A failed write is kept; Commit tells it.
  for (const ByteSpan& part : parts) file.Write(part.data, part.size);
  return file.Commit(error);
}

bool RemoveFile(const std::string& path) {
  std::error_code code;
  return std::filesystem::remove(path, code) && !code;
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorvel::pack
