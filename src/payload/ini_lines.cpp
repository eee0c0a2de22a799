// Payload: the line listing of an INI document, for tools that report by
// line (the builder's check). Kept out of ini_document.cpp so that the
// installer, which never lists, does not carry it.
#include "payload/ini_document.h"
#include "payload/ini_text.h"

namespace quorvel {

std::vector<IniLine> IniDocument::Lines() const {
  std::vector<IniLine> lines;
  for (const Entry& entry : entries_) {
    switch (entry.kind) {
      case Kind::Group:
        lines.push_back({IniLine::Kind::Group, utf8_ ? Utf8ToLatin1(entry.value) : entry.value,
                         std::string(), entry.line});
        break;
      case Kind::Comment:
        lines.push_back({IniLine::Kind::Comment, std::string(), entry.value, entry.line});
        break;
      case Kind::Key: {
        std::string value = TrimLeadingBlanks(entry.value);
        if (utf8_) value = Utf8ToLatin1(value);
        lines.push_back({IniLine::Kind::Key, utf8_ ? Utf8ToLatin1(entry.name) : entry.name,
                         TrimTrailingBlanks(std::move(value)), entry.line});
        break;
      }
    }
  }
  return lines;
}

}  // namespace quorvel
