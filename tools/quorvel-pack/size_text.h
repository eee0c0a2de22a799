// Builder: sizes as a description writes them for people ("12 MB",
// "1,5 GB", "640 KB"): reading one, proposing one, and telling whether one
// is far from the real size. KB, MB and GB count by 1024, as Windows does.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel::pack {

// The first number of `text`, with "." or "," before its decimals, and the
// unit word right after it (B, KB, MB, GB, also spelt out as bytes, KiB,
// megabytes, ...; letter case and blanks before the unit do not count).
// False when the text holds no number followed by a unit.
bool ReadSizeText(const std::string& text, uint64_t* bytes);

// `bytes` rounded up: whole KB below 1 MB ("640 KB"), tenths of MB or GB
// above ("12.4 MB", "2 GB").
std::string SizeText(uint64_t bytes);

// More than 10 % of `real` off and more than 1 MB off: a product of a few
// KB may well say "1 MB", a large one should say its size to two digits.
bool SizeFarFrom(uint64_t written, uint64_t real);

}  // namespace quorvel::pack
