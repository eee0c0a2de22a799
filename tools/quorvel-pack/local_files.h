// Builder: the Linux files the tool reads and writes itself (product files,
// the stub, the output). Output is written to a temporary file beside the
// target and renamed at the end, so a failed run leaves no partial file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::pack {

struct ByteSpan {
  const uint8_t* data;
  size_t size;
};

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* error);
// The parts one after another into `path`, through a temporary file beside it.
bool WriteFileAtomically(const std::string& path, const std::vector<ByteSpan>& parts,
                         std::string* error);
// Creates a folder and its missing parents.
bool MakeFolders(const std::string& path, std::string* error);
bool IsFolder(const std::string& path);
// The absolute form of a path whose last component need not exist yet;
// empty when its folder does not exist.
std::string AbsolutePath(const std::string& path);

// A fresh folder below $TMPDIR (or /tmp), removed with its contents at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  bool Ok() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace quorvel::pack
