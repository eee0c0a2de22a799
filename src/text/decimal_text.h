// Text: the one reader of decimal numbers in the installer's texts (INI
// values, the language list, the "/R" switch, remembered choices), and the
// zero-padded writer that spares the installers the C library's formatting.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel {

// Signed decimal as the C library reads it: leading white space, one
// optional sign, digits up to the first other character; no digits gives 0.
// Out-of-range values saturate at the 32-bit limits.
int32_t ParseDecimal(const std::string& text);
// The same reading, but the value wraps modulo 2^32 instead of saturating,
// so that "2147483650" and "-2147483646" give the same bits.
uint32_t ParseDecimalWrapping(const std::string& text);

// The digits of `value`, with leading zeros up to `minimumDigits`.
std::string DecimalText(uint64_t value, int minimumDigits = 1);
// The digits of `value`, after a "-" when it is negative.
std::string SignedDecimalText(int64_t value);

}  // namespace quorvel
