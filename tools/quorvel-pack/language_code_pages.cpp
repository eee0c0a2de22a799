// Builder: the lookup in the table of shipped language files.
#include "language_code_pages.h"

#include "text/ascii_case.h"

namespace quorvel::pack {

const ShippedLanguage* FindShippedLanguage(const std::string& file) {
  for (const ShippedLanguage& row : kShippedLanguages) {
    if (SameIgnoringAsciiCase(row.file, file)) return &row;
  }
  return nullptr;
}

}  // namespace quorvel::pack
