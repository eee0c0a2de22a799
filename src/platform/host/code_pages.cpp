// Host platform layer: the single-byte code pages from the C library's
// iconv, each read byte by byte once and then kept.
#include "platform/code_pages.h"

#include <iconv.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace quorvel::platform {
namespace {

// Bytes that Windows' tables map and the C library's refuse. The installer
// runs on Windows, so its table holds.
struct WindowsAddition {
  unsigned codePage;
  unsigned char byte;
  char16_t character;
};
constexpr WindowsAddition kWindowsAdditions[] = {
    {1255, 0xCA, 0x05BA},  // HEBREW POINT HOLAM HASER FOR VAV
};

struct UpperHalf {
  bool known = false;
  char16_t characters[128] = {};
};

bool ReadUpperHalf(unsigned codePage, char16_t characters[128]) {
  char name[16];
  std::snprintf(name, sizeof name, "CP%u", codePage);
  iconv_t converter = iconv_open("UTF-16LE", name);
  if (converter == iconv_t(-1)) return false;
  for (int i = 0; i < 128; ++i) {
    char byte = char(0x80 + i);
    unsigned char out[8];
    char* in = &byte;
    char* to = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    // Flushed after each byte: the Hebrew and Vietnamese converters hold a
    // base letter back in case a combining mark follows.
    bool read = iconv(converter, &in, &inLeft, &to, &outLeft) != size_t(-1) &&
                iconv(converter, nullptr, nullptr, &to, &outLeft) != size_t(-1);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    characters[i] = read && sizeof out - outLeft == 2 ? char16_t(out[0] | out[1] << 8) : 0;
  }
  iconv_close(converter);
  for (const WindowsAddition& addition : kWindowsAdditions) {
    if (addition.codePage == codePage) characters[addition.byte - 0x80] = addition.character;
  }
  return true;
}

}  // namespace

const char16_t* CodePageUpperHalf(unsigned codePage) {
  static std::mutex guard;
  static std::map<unsigned, UpperHalf> tables;
  std::lock_guard<std::mutex> lock(guard);
  auto [at, isNew] = tables.try_emplace(codePage);
  if (isNew) at->second.known = ReadUpperHalf(codePage, at->second.characters);
  return at->second.known ? at->second.characters : nullptr;
}

}  // namespace quorvel::platform
