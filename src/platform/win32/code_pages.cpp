// Win32 platform layer: the single-byte code pages from Windows' own tables
// (MultiByteToWideChar), each read byte by byte once and then kept.
#include "platform/code_pages.h"

#include <windows.h>

namespace quorvel::platform {
namespace {

struct UpperHalf {
  unsigned codePage = 0;  // 0: a free slot
  bool known = false;
  char16_t characters[128] = {};
};

// More than the code pages the converter takes.
constexpr int kSlots = 16;
UpperHalf tables[kSlots];
SRWLOCK guard = SRWLOCK_INIT;

bool ReadUpperHalf(unsigned codePage, char16_t characters[128]) {
  CPINFO info;
  if (!GetCPInfo(codePage, &info) || info.MaxCharSize != 1) return false;
  for (int i = 0; i < 128; ++i) {
    char byte = char(0x80 + i);
    wchar_t character = 0;
    // MB_ERR_INVALID_CHARS: a byte the code page leaves open fails rather
    // than becoming a default character.
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, &character, 1) != 1)
      character = 0;
    characters[i] = char16_t(character);
  }
  return true;
}

}  // namespace

const char16_t* CodePageUpperHalf(unsigned codePage) {
  AcquireSRWLockExclusive(&guard);
  UpperHalf* table = nullptr;
  for (UpperHalf& slot : tables) {
    if (slot.codePage == codePage || slot.codePage == 0) {
      table = &slot;
      break;
    }
  }
  if (table != nullptr && table->codePage == 0) {
    table->codePage = codePage;
    table->known = ReadUpperHalf(codePage, table->characters);
  }
  ReleaseSRWLockExclusive(&guard);
  return table != nullptr && table->known ? table->characters : nullptr;
}

}  // namespace quorvel::platform
