// Platform layer, registry: the ADVAPI32 calls the installer makes, keeping
// their semantics (RegCreateKeyA creates missing keys on the way; a REG_SZ is
// stored with its terminating zero, a REG_DWORD as four little-endian bytes;
// a query fails when the buffer is small).
#pragma once
#include <cstdint>
#include <string>

namespace quorvel::platform {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

// The predefined keys by the handle values that descriptions and logs write
// (HKEY_CLASSES_ROOT to HKEY_USERS); false for any other number.
inline bool RegRootOfHandle(uint32_t handle, RegRoot* root) {
  switch (handle) {
    case 0x80000000u: *root = RegRoot::ClassesRoot; return true;
    case 0x80000001u: *root = RegRoot::CurrentUser; return true;
    case 0x80000002u: *root = RegRoot::LocalMachine; return true;
    case 0x80000003u: *root = RegRoot::Users; return true;
  }
  return false;
}

constexpr uint32_t kRegSz = 1;     // REG_SZ
constexpr uint32_t kRegDword = 4;  // REG_DWORD (little-endian)

using RegKeyHandle = void*;  // nullptr: no key

RegKeyHandle RegCreateOrOpenKey(RegRoot root, const std::string& path);  // RegCreateKeyA
// RegSetValueExA as REG_SZ with data size = length + 1. Empty name: the
// key's default value.
bool RegSetText(RegKeyHandle key, const char* valueName, const std::string& text);
// RegSetValueExA as REG_DWORD: data size 4, the number little-endian.
bool RegSetNumber(RegKeyHandle key, const char* valueName, uint32_t number);
void RegCloseKeyHandle(RegKeyHandle key);

// RegOpenKeyExA (KEY_READ) and RegQueryValueExA into a buffer of
// `bufferSize` bytes. On success `data` holds the bytes Windows returned
// (for a REG_SZ its terminating zero included) and `type` the value's type.
// Fails for a missing key or value and for data larger than the buffer.
bool RegQueryValueBytes(RegRoot root, const std::string& path, const std::string& valueName,
                        uint32_t bufferSize, std::string* data, uint32_t* type = nullptr);

// RegDeleteValueA on the key opened for setting values (empty name: the
// default value); false when the key or the value is missing.
bool RegDeleteValueOf(RegRoot root, const std::string& path, const std::string& valueName);
// RegQueryInfoKeyA: true when the key exists and holds neither a value nor
// a subkey.
bool RegKeyIsEmpty(RegRoot root, const std::string& path);
// RegDeleteKeyA for a key without subkeys (its values go with it); a key
// with subkeys is refused, also where Windows would delete the whole tree.
bool RegDeleteKeyWithoutSubkeys(RegRoot root, const std::string& path);

}  // namespace quorvel::platform
