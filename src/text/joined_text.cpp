// Text: the joins of joined_text.h, each written once, and kept out of line
// also under link-time optimisation, which would copy them into every join.
#include "text/joined_text.h"

#include <utility>

namespace quorvel {

[[gnu::noinline]] std::string operator+(const std::string& left, const std::string& right) {
  std::string joined = left;
  joined += right;
  return joined;
}

[[gnu::noinline]] std::string operator+(const std::string& left, const char* right) {
  std::string joined = left;
  joined += right;
  return joined;
}

[[gnu::noinline]] std::string operator+(const char* left, const std::string& right) {
  std::string joined = left;
  joined += right;
  return joined;
}

[[gnu::noinline]] std::string operator+(std::string&& left, const std::string& right) {
  left += right;
  return std::move(left);
}

[[gnu::noinline]] std::string operator+(std::string&& left, const char* right) {
  left += right;
  return std::move(left);
}

}  // namespace quorvel
