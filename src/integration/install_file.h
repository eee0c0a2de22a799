// System integration: a single file of the extraction folder copied to a
// place of the product's choosing (the copy and run tasks). A destination
// that exists is never overwritten without the user's answer, and never
// left half written.
#pragma once
#include <string>

namespace quorvel {

// Yes when the file was copied without asking or the user chose to replace
// it; no when the destination stays as it was. A copy that fails is
// recorded.
bool InstallFile(const std::string& source, const std::string& destination);

}  // namespace quorvel
