// Platform layer, code pages: the upper half (bytes 0x80-0xFF) of a
// single-byte Windows code page as the system maps it, for the one converter
// of text/code_page.h. Linux reads the C library's iconv, Windows its own
// tables; a test holds the two to the same results.
#pragma once

namespace quorvel::platform {

// The character the system maps each byte 0x80 + i of `codePage` to, 0 where
// it refuses the byte; null when the system does not know the code page.
// The table lives as long as the process; safe to call from any thread.
// Windows keeps the first 16 code pages asked for and refuses more.
const char16_t* CodePageUpperHalf(unsigned codePage);

}  // namespace quorvel::platform
