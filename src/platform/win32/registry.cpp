// Win32 platform layer, registry: RegOpenKeyExA / RegQueryValueExA for
// reading, RegCreateKeyA / RegSetValueExA for writing, RegDeleteValueA and
// RegDeleteKeyA for removing, and RegCloseKey.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/registry.h"

namespace quorvel::platform {
namespace {

HKEY RootKey(RegRoot root) {
  switch (root) {
    case RegRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::Users: return HKEY_USERS;
  }
  return HKEY_CURRENT_USER;
}

}  // namespace

RegKeyHandle RegCreateOrOpenKey(RegRoot root, const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyA(RootKey(root), path.c_str(), &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

bool RegSetText(RegKeyHandle key, const char* valueName, const std::string& text) {
  if (key == nullptr) return false;
  return RegSetValueExA(static_cast<HKEY>(key), valueName, 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool RegSetNumber(RegKeyHandle key, const char* valueName, uint32_t number) {
  if (key == nullptr) return false;
  const DWORD data = number;  // x86: a DWORD in memory is little-endian
  return RegSetValueExA(static_cast<HKEY>(key), valueName, 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&data), sizeof(data)) == ERROR_SUCCESS;
}

void RegCloseKeyHandle(RegKeyHandle key) {
  if (key != nullptr) RegCloseKey(static_cast<HKEY>(key));
}

bool RegQueryValueBytes(RegRoot root, const std::string& path, const std::string& valueName,
                        uint32_t bufferSize, std::string* data, uint32_t* type) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(RootKey(root), path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // Never a null buffer: with one, the query would report the size as success.
  std::vector<BYTE> buffer(bufferSize > 0 ? bufferSize : 1);
  DWORD size = bufferSize, valueType = 0;
  LONG result = RegQueryValueExA(key, valueName.c_str(), nullptr, &valueType, buffer.data(), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || size > bufferSize) return false;
  data->assign(reinterpret_cast<const char*>(buffer.data()), size);
  if (type != nullptr) *type = valueType;
  return true;
}

bool RegDeleteValueOf(RegRoot root, const std::string& path, const std::string& valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(RootKey(root), path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  const LONG result = RegDeleteValueA(key, valueName.c_str());
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

namespace {

// Values and subkeys of a key; false when it cannot be opened or asked.
bool CountKeyContents(RegRoot root, const std::string& path, DWORD* subkeys, DWORD* values) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(RootKey(root), path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const LONG result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, subkeys, nullptr, nullptr,
                                       values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

}  // namespace

bool RegKeyIsEmpty(RegRoot root, const std::string& path) {
  DWORD subkeys = 0, values = 0;
  return CountKeyContents(root, path, &subkeys, &values) && subkeys == 0 && values == 0;
}

bool RegDeleteKeyWithoutSubkeys(RegRoot root, const std::string& path) {
  // Windows 95 and 98 delete a whole tree here; NT refuses a key with
  // subkeys. The count first gives both the NT behaviour.
  DWORD subkeys = 0, values = 0;
  if (path.empty() || !CountKeyContents(root, path, &subkeys, &values) || subkeys != 0) return false;
  return RegDeleteKeyA(RootKey(root), path.c_str()) == ERROR_SUCCESS;
}

}  // namespace quorvel::platform
