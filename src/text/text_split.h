// Text: the one splitting of a text at a separator, for task lines ("|"),
// their records and paths ("\").
#pragma once
#include <string>
#include <vector>

namespace quorvel {

// Every piece between separators, empty ones included: "" gives one empty
// piece and "a|" gives "a" and "".
inline std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    pieces.push_back(text.substr(start, at - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace quorvel
