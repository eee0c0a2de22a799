// Builder: edit distance with neighbour swaps (optimal string alignment).
#include "nearest_name.h"

#include <algorithm>

#include "text/ascii_case.h"

namespace quorvel::pack {

size_t NameDistance(const std::string& a, const std::string& b) {
  const size_t n = a.size(), m = b.size();
  // d[i][j] is the distance between the first i letters of a and the first j of b. Row and column
  // 0 are plain inserts or deletes, and the last cell is the answer.
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && AsciiLower(a[i - 1]) == AsciiLower(b[j - 2]) &&
          AsciiLower(a[i - 2]) == AsciiLower(b[j - 1])) {
        // A swap continues from two letters back on both sides: "flie" to "file" costs 1 here,
        // where replacing both letters would cost 2.
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

std::string NearestName(const std::string& name, const std::vector<std::string>& candidates) {
  std::string best;
  size_t bestDistance = 0;
  for (const std::string& candidate : candidates) {
    // The limit follows the length of the known name, not of the misspelt one.
    const size_t allowed = candidate.size() < 5 ? 1 : 2;
    const size_t distance = NameDistance(name, candidate);
    // An equal distance is skipped too, which keeps the first of equally near candidates.
    if (distance > allowed || (!best.empty() && distance >= bestDistance)) continue;
    best = candidate;
    bestDistance = distance;
  }
  return best;
}

}  // namespace quorvel::pack
