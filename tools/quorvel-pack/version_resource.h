// Builder: the version resource (RT_VERSION) of setup.exe and Uninstall.exe:
// the numbers Explorer shows as file and product version, and the texts of
// one string table, language neutral, in UTF-16.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pe_resource_tree.h"

namespace quorvel::pe {

struct VersionNumbers {
  uint16_t parts[4] = {0, 0, 0, 0};
};

// The numbers a version text starts with, up to four, each below 65536:
// "2.5.1" gives 2.5.1.0, "10.2 beta" 10.2.0.0, "v2" and "" give 0.0.0.0.
VersionNumbers LeadingVersionNumbers(const std::string& text);

struct VersionString {
  std::u16string key, value;
};

// The VS_VERSIONINFO bytes, with both numbers `numbers` and `strings` in
// the string table kStringTableKey; empty when the texts are too long for
// the format's 16-bit lengths (64 KB in all).
std::vector<uint8_t> VersionInfoBytes(const VersionNumbers& numbers,
                                      const std::vector<VersionString>& strings);

// The version resource 1 holding them (no bytes when they are too long).
Resource VersionResource(const VersionNumbers& numbers, const std::vector<VersionString>& strings);

}  // namespace quorvel::pe
