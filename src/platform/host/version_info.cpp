// Host platform layer, file version information: the resources a test gave
// to files of the sandbox. A block remembers the file it was read from.
#include <map>
#include <string>
#include <vector>

#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/version_info.h"

namespace quorvel {
namespace {

// Simulates the version library with two linked tables: a test registers resources by path, and
// ReadVersionInfo ties the address of the caller's buffer to such a path. The queries go back from
// buffer to path to resource through ResourceOf, without looking at the bytes. The expected order
// is load the library, ask for the size, size the buffer, read, query, free. A null library makes
// the size 0 and the reads and queries fail.
struct VersionState {
  std::map<std::string, host::VersionResource> resources;  // by folded path
  std::map<const uint8_t*, std::string> blocks;             // block -> folded path
  bool libraryMissing = false;
  int loaded = 0;
};

VersionState& State() {
  static VersionState state;
  return state;
}

int kLibrary = 0;  // the address stands for the loaded library

// The buffer's address is the key, so queries need the very buffer that was read: a copy of the
// vector has another address and finds nothing. The resource is looked up afresh each time, so a
// later SetVersionResource for the path shows in blocks already read.
const host::VersionResource* ResourceOf(const std::vector<uint8_t>& block) {
  auto path = State().blocks.find(block.data());
  if (path == State().blocks.end()) return nullptr;
  auto resource = State().resources.find(path->second);
  return resource == State().resources.end() ? nullptr : &resource->second;
}

}  // namespace

namespace host {
void SetVersionResource(const std::string& path, const VersionResource& resource) {
  State().resources[detail::FoldCase(path)] = resource;
}
void MakeVersionLibraryMissing(bool missing) { State().libraryMissing = missing; }
int LoadedVersionLibraries() { return State().loaded; }
namespace detail {
void ResetVersionInfo() { State() = VersionState(); }
}  // namespace detail
}  // namespace host

namespace platform {

VersionLibrary LoadVersionLibrary() {
  if (State().libraryMissing) return nullptr;
  // Counts loads not yet freed; a test can compare LoadedVersionLibraries with 0 to find a missing
  // FreeVersionLibrary.
  ++State().loaded;
  return &kLibrary;
}

void FreeVersionLibrary(VersionLibrary library) {
  if (library != nullptr) --State().loaded;
}

uint32_t VersionInfoSize(VersionLibrary library, const std::string& path) {
  auto resource = State().resources.find(host::detail::FoldCase(path));
  // The null test comes first, and the end iterator is ruled out before blockSize is read. The 0
  // means there is no version information.
  return library == nullptr || resource == State().resources.end() ? 0 : resource->second.blockSize;
}

bool ReadVersionInfo(VersionLibrary library, const std::string& path, std::vector<uint8_t>* block) {
  // The caller must have sized the block already; an empty vector has no usable address to serve
  // as key.
  if (library == nullptr || block->empty() || VersionInfoSize(library, path) == 0) return false;
  // Resizing the vector after this may move its buffer and lose the link to the path. Reading
  // again into the same buffer replaces the earlier path.
  State().blocks[block->data()] = host::detail::FoldCase(path);
  return true;
}

bool QueryFirstTranslation(VersionLibrary library, const std::vector<uint8_t>& block,
                           uint16_t* language, uint16_t* codePage) {
  const host::VersionResource* resource = library == nullptr ? nullptr : ResourceOf(block);
  if (resource == nullptr || !resource->hasTranslation) return false;
  *language = resource->language;
  *codePage = resource->codePage;
  return true;
}

bool QueryVersionText(VersionLibrary library, const std::vector<uint8_t>& block,
                      const std::string& subBlock, std::string* text) {
  const host::VersionResource* resource = library == nullptr ? nullptr : ResourceOf(block);
  if (resource == nullptr) return false;
  // Unlike paths, sub-block names are not folded: they must match the test's key exactly, case
  // included.
  auto found = resource->strings.find(subBlock);
  if (found == resource->strings.end()) return false;
  *text = found->second;
  return true;
}

std::string VersionLanguageName(VersionLibrary library, uint16_t language) {
  if (library == nullptr) return "";
  switch (language) {
    case 0x0409: return "English (United States)";
    case 0x0407: return "German (Germany)";
    case 0x0000: return "Language Neutral";
  }
  // Languages not listed above share this text, so 0x040C gives "Unknown language", while a null
  // library gives an empty string.
  return "Unknown language";
}

}  // namespace platform
}  // namespace quorvel
