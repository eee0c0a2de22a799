// Builder: the known name nearest to a misspelt one, for the check's
// "did you mean" hints. Letter case does not count, as the INI format
// ignores it; a swap of two neighbouring letters counts as one edit.
#pragma once
#include <string>
#include <vector>

namespace quorvel::pack {

// Edits (insert, delete, replace, swap neighbours) from a to b, ASCII case ignored.
size_t NameDistance(const std::string& a, const std::string& b);

// The candidate nearest to `name` when it is near enough to be a slip of
// the keyboard (one edit for short names, two from five letters on); empty
// otherwise. The first of equally near candidates wins.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);

}  // namespace quorvel::pack
