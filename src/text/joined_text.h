// Text: the installer's "+" for strings. Each gives what the library's own
// gives; they are functions rather than templates, so that code in
// namespace quorvel which includes this header calls them in preference to
// the library's, whose copy-and-append the compiler writes out again at
// every join.
#pragma once
#include <string>

namespace quorvel {

std::string operator+(const std::string& left, const std::string& right);
std::string operator+(const std::string& left, const char* right);
std::string operator+(const char* left, const std::string& right);
std::string operator+(std::string&& left, const std::string& right);
std::string operator+(std::string&& left, const char* right);

}  // namespace quorvel
