// Builder: spill files as output files of their own, read back through a
// mapping so that copying one holds a piece of it at a time.
#include "spill_files.h"

#include "local_files.h"

namespace quorvel::pack {
namespace {

constexpr size_t kCopyPiece = size_t(1) << 20;

// A mapped file's bytes into `out`, letting go of each piece once written.
bool CopyMapped(EntryBytes* bytes, ByteSink* out) {
  const BlockInput input = bytes->Input();
  for (size_t from = 0; from < input.size; from += kCopyPiece) {
    const size_t size = input.size - from < kCopyPiece ? input.size - from : kCopyPiece;
    if (!out->Write(input.data + from, size)) return false;
    if (input.release) input.release(from, from + size);
  }
  return true;
}

class TemporarySpill final : public SpillFile {
 public:
  explicit TemporarySpill(std::string path) : path_(std::move(path)) {}
  ~TemporarySpill() override {
    if (committed_) RemoveFile(path_);
  }

  bool Open(std::string* error) { return file_.Open(path_, error); }
  bool Write(const uint8_t* data, size_t size) override { return file_.Write(data, size); }

  bool CopyTo(ByteSink* out) override {
    std::string error;
    committed_ = file_.Commit(&error);
    if (!committed_) return false;
    std::unique_ptr<EntryBytes> bytes = MapFile(path_, &error);
    return bytes && CopyMapped(bytes.get(), out);
  }

 private:
  std::string path_;
  OutputFile file_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<SpillFile> SpillFiles::Create(std::string* error) {
  const unsigned number = made_.fetch_add(1);
  std::unique_ptr<TemporarySpill> spill(
      new TemporarySpill(folder_ + "/spill-" + std::to_string(number)));
  if (!spill->Open(error)) return nullptr;
  return spill;
}

}  // namespace quorvel::pack
