// Builder: a name in the installer's code page and the characters Windows
// file names refuse.
#include "windows_names.h"

#include <cstring>

#include "text/code_page.h"
#include "text/decimal_text.h"

namespace quorvel::pack {

bool WindowsNameOf(const std::string& hostComponent, unsigned codePage, std::string* windowsName,
                   std::string* problem) {
  ConversionStop stop;
  if (!Utf8ToCodePage(codePage, hostComponent, windowsName, &stop)) {
    *problem = stop.codePoint == 0
                   ? std::string("the name is not UTF-8 text")
                   : "the name holds the character " + CodePointName(stop.codePoint) +
                         ", which code page " + DecimalText(codePage) +
                         " cannot hold (--codepage chooses the installer's code page)";
    return false;
  }
  for (char c : *windowsName) {
    // A "\" would split the name into folders inside the pack; the others
    // make CreateFileA fail on the user's machine.
    if (uint8_t(c) < 0x20 || std::strchr("\\<>:\"|?*", c) != nullptr) {
      *problem = "the name holds a character that Windows file names cannot have";
      return false;
    }
  }
  return true;
}

}  // namespace quorvel::pack
