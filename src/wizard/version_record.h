// Wizard user interface: what a file's version resource says about it (its
// FileVersion and FileDescription strings and the name of its language),
// for the question before a file is replaced.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel {

struct VersionRecord {
  std::string version, description, language;  // each empty when not given
};

// The first translation's key: language and code page as four upper-case
// hexadecimal digits each ("040904B0").
std::string TranslationKey(uint16_t language, uint16_t codePage);

// Empty for a missing or empty file, no version library, no resource or
// one larger than 32,767 bytes; without a translation table all is empty.
VersionRecord ReadVersionRecord(const std::string& path);

}  // namespace quorvel
