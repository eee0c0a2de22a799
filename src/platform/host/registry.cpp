// Host platform layer, registry: an in-memory tree of keys per root. Key
// and value names compare without regard to ASCII case, as in Windows;
// values keep the exact bytes written (a REG_SZ with its zero, a REG_DWORD
// as four little-endian bytes).
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/registry.h"

namespace quorvel {
namespace {

using host::detail::FoldCase;

struct RegValue {
  uint32_t type;
  std::string bytes;
};

struct RegKey {
  std::map<std::string, std::unique_ptr<RegKey>> subkeys;  // by folded name
  std::map<std::string, RegValue> values;                  // by folded name
};

struct RegistryState {
  std::map<platform::RegRoot, RegKey> roots;
  std::vector<platform::RegRoot> deniedRoots;  // keys cannot be created or opened there
  int openHandles = 0;
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

// An open key remembers where it is, not the node, so that a reset of the
// simulation never leaves it pointing at freed memory.
struct HostKey {
  platform::RegRoot root;
  std::vector<std::string> path;
};

std::vector<std::string> SplitKeyPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path + "\\") {
    if (c != '\\') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(FoldCase(part));
      part.clear();
    }
  }
  return parts;
}

RegKey* FindKey(platform::RegRoot root, const std::vector<std::string>& path, bool create) {
  RegKey* key = &State().roots[root];
  for (const std::string& name : path) {
    auto found = key->subkeys.find(name);
    if (found == key->subkeys.end()) {
      if (!create) return nullptr;
      found = key->subkeys.emplace(name, std::make_unique<RegKey>()).first;
    }
    key = found->second.get();
  }
  return key;
}

}  // namespace

namespace host {

void SetRegistryValue(platform::RegRoot root, const std::string& path, const std::string& name,
                      uint32_t type, const std::string& bytes) {
  FindKey(root, SplitKeyPath(path), true)->values[FoldCase(name)] = RegValue{type, bytes};
}

bool RegistryKeyExists(platform::RegRoot root, const std::string& path) {
  return FindKey(root, SplitKeyPath(path), false) != nullptr;
}

int OpenRegistryKeys() { return State().openHandles; }

void DenyRegistryWrites(platform::RegRoot root) { State().deniedRoots.push_back(root); }

namespace detail {
void ResetRegistry() {
  int open = State().openHandles;
  State() = RegistryState();
  State().openHandles = open;
}
}  // namespace detail
}  // namespace host

namespace platform {

RegKeyHandle RegCreateOrOpenKey(RegRoot root, const std::string& path) {
  const std::vector<RegRoot>& denied = State().deniedRoots;
  if (std::find(denied.begin(), denied.end(), root) != denied.end()) return nullptr;
  std::vector<std::string> parts = SplitKeyPath(path);
  FindKey(root, parts, true);
  ++State().openHandles;
  return new HostKey{root, parts};
}

namespace {

bool SetValue(RegKeyHandle key, const std::string& valueName, RegValue value) {
  if (key == nullptr) return false;
  auto* hostKey = static_cast<HostKey*>(key);
  FindKey(hostKey->root, hostKey->path, true)->values[FoldCase(valueName)] = std::move(value);
  return true;
}

}  // namespace

bool RegSetText(RegKeyHandle key, const char* valueName, const std::string& text) {
  return SetValue(key, valueName, RegValue{kRegSz, text + '\0'});
}

bool RegSetNumber(RegKeyHandle key, const char* valueName, uint32_t number) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((number >> shift) & 0xFF);
  return SetValue(key, valueName, RegValue{kRegDword, bytes});
}

void RegCloseKeyHandle(RegKeyHandle key) {
  if (key == nullptr) return;
  delete static_cast<HostKey*>(key);
  --State().openHandles;
}

bool RegQueryValueBytes(RegRoot root, const std::string& path, const std::string& valueName,
                        uint32_t bufferSize, std::string* data, uint32_t* type) {
  RegKey* key = FindKey(root, SplitKeyPath(path), false);
  if (key == nullptr) return false;
  auto value = key->values.find(FoldCase(valueName));
  // ERROR_MORE_DATA: the value does not fit the caller's buffer.
  if (value == key->values.end() || value->second.bytes.size() > bufferSize) return false;
  *data = value->second.bytes;
  if (type != nullptr) *type = value->second.type;
  return true;
}

bool RegDeleteValueOf(RegRoot root, const std::string& path, const std::string& valueName) {
  RegKey* key = FindKey(root, SplitKeyPath(path), false);
  return key != nullptr && key->values.erase(FoldCase(valueName)) == 1;
}

bool RegKeyIsEmpty(RegRoot root, const std::string& path) {
  RegKey* key = FindKey(root, SplitKeyPath(path), false);
  return key != nullptr && key->subkeys.empty() && key->values.empty();
}

bool RegDeleteKeyWithoutSubkeys(RegRoot root, const std::string& path) {
  std::vector<std::string> parts = SplitKeyPath(path);
  if (parts.empty()) return false;
  const std::string name = parts.back();
  parts.pop_back();
  RegKey* parent = FindKey(root, parts, false);
  if (parent == nullptr) return false;
  auto found = parent->subkeys.find(name);
  if (found == parent->subkeys.end() || !found->second->subkeys.empty()) return false;
  parent->subkeys.erase(found);
  return true;
}

}  // namespace platform
}  // namespace quorvel
