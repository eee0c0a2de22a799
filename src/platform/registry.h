// Platform layer, registry: the ADVAPI32 calls the installer makes, keeping
// their semantics (RegCreateKeyA creates missing keys on the way; a REG_SZ is
// stored with its terminating zero; a query fails when the buffer is small).
#pragma once
#include <cstdint>
#include <string>

namespace quorvel::platform {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

constexpr uint32_t kRegSz = 1;  // REG_SZ

using RegKeyHandle = void*;  // nullptr: no key

RegKeyHandle RegCreateOrOpenKey(RegRoot root, const std::string& path);  // RegCreateKeyA
// RegSetValueExA as REG_SZ with data size = length + 1. Empty name: the
// key's default value.
bool RegSetText(RegKeyHandle key, const std::string& valueName, const std::string& text);
void RegCloseKeyHandle(RegKeyHandle key);

// RegOpenKeyExA (KEY_READ) and RegQueryValueExA into a buffer of
// `bufferSize` bytes. On success `data` holds the bytes Windows returned
// (for a REG_SZ its terminating zero included) and `type` the value's type.
// Fails for a missing key or value and for data larger than the buffer.
bool RegQueryValueBytes(RegRoot root, const std::string& path, const std::string& valueName,
                        uint32_t bufferSize, std::string* data, uint32_t* type = nullptr);

}  // namespace quorvel::platform
