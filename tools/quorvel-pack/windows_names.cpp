// Builder: a name in the installer's code page and the characters Windows
// file names refuse.
#include "windows_names.h"

#include "text/code_page.h"
#include "text/decimal_text.h"
#include "text/windows_path_rule.h"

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
  // A "\" would split the name into folders inside the pack; the rest is
  // the rule that the extraction and the uninstaller apply too.
  if (windowsName->find('\\') != std::string::npos) {
    *problem = "the name holds a \"\\\", which file names on Windows cannot have";
    return false;
  }
  if (const char* unholdable = WindowsPathProblem(*windowsName)) {
    *problem = std::string("Windows cannot hold this name as written: ") + unholdable;
    return false;
  }
  return true;
}

}  // namespace quorvel::pack
