// Win32 platform layer, file version information through Version.dll,
// looked up by name in the module loaded from the System folder.
#include <windows.h>

#include "platform/version_info.h"
#include "platform/win32/dll_loading.h"

namespace quorvel::platform {

namespace {

using SizeFn = DWORD(WINAPI*)(LPCSTR, LPDWORD);
using InfoFn = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);
using LanguageFn = DWORD(WINAPI*)(DWORD, LPSTR, DWORD);

// Gives nullptr for a missing library as well as a missing function, so callers need one test. The
// compiler can't check Fn against the real function: parameters and calling convention must match.
template <typename Fn>
Fn Entry(VersionLibrary library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

// On success *value points into `block`: nothing is to be freed, and it is valid only while the
// block is neither changed nor destroyed. The unit of *length depends on the entry, bytes for the
// translation table and characters for texts.
bool Query(VersionLibrary library, const std::vector<uint8_t>& block, const char* subBlock,
           void** value, UINT* length) {
  auto query = Entry<QueryFn>(library, "VerQueryValueA");
  return query != nullptr && !block.empty() && query(block.data(), subBlock, value, length) &&
         *value != nullptr;
}

}  // namespace

VersionLibrary LoadVersionLibrary() { return win32::LoadSystemDll(win32::SystemDll::Version); }

void FreeVersionLibrary(VersionLibrary library) {
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

// Gives 0 when the library, the function or the file's version information is missing. The caller
// sizes the block for ReadVersionInfo with it.
uint32_t VersionInfoSize(VersionLibrary library, const std::string& path) {
  auto size = Entry<SizeFn>(library, "GetFileVersionInfoSizeA");
  DWORD unused = 0;
  return size == nullptr ? 0 : size(path.c_str(), &unused);
}

// Fills the block at the size it already has and does not enlarge it; an empty one gives false.
bool ReadVersionInfo(VersionLibrary library, const std::string& path, std::vector<uint8_t>* block) {
  auto info = Entry<InfoFn>(library, "GetFileVersionInfoA");
  return info != nullptr && !block->empty() &&
         info(path.c_str(), 0, static_cast<DWORD>(block->size()), block->data());
}

bool QueryFirstTranslation(VersionLibrary library, const std::vector<uint8_t>& block,
                           uint16_t* language, uint16_t* codePage) {
  void* value = nullptr;
  UINT length = 0;
  // One entry is two 16-bit words, hence at least 4 bytes: the words 0x0409 and 0x04E4 are US
  // English and code page 1252. Later entries are ignored.
  if (!Query(library, block, "\\VarFileInfo\\Translation", &value, &length) || length < 4) return false;
  const WORD* entry = static_cast<const WORD*>(value);
  *language = entry[0];
  *codePage = entry[1];
  return true;
}

bool QueryVersionText(VersionLibrary library, const std::vector<uint8_t>& block,
                      const std::string& subBlock, std::string* text) {
  void* value = nullptr;
  UINT length = 0;
  if (!Query(library, block, subBlock.c_str(), &value, &length)) return false;
  // The text ends at its zero; `length` counts characters and may include it.
  const char* characters = static_cast<const char*>(value);
  // Stops at whichever comes first: "1.2.3" with its zero has length 6 and gives 5.
  size_t size = 0;
  while (size < length && characters[size] != '\0') ++size;
  text->assign(characters, size);
  return true;
}

std::string VersionLanguageName(VersionLibrary library, uint16_t language) {
  auto name = Entry<LanguageFn>(library, "VerLanguageNameA");
  char buffer[128] = "";
  if (name == nullptr) return "";
  const DWORD length = name(language, buffer, sizeof buffer);
  // When the name does not fit, the function returns the size it needs, so the length is cut to
  // the 127 characters the buffer can hold.
  return std::string(buffer, length < sizeof buffer ? length : sizeof buffer - 1);
}

}  // namespace quorvel::platform
