#!/usr/bin/env python3
"""Writes the upper halves of the single-byte Windows code pages as the C
library's iconv program maps them, as a C++ header: the reference that the
converter's test holds Linux's and Windows' tables to."""
import subprocess
import sys

CODE_PAGES = [874] + list(range(1250, 1259))


def upper_half(code_page):
    characters = []
    for byte in range(0x80, 0x100):
        result = subprocess.run(["iconv", "-f", f"CP{code_page}", "-t", "UTF-16LE"],
                                input=bytes([byte]), capture_output=True)
        out = result.stdout
        characters.append(out[0] | out[1] << 8 if result.returncode == 0 and len(out) == 2 else 0)
    return characters


def main(path):
    lines = ["// Made by iconv_code_pages.py from the iconv program: bytes 0x80-0xFF of",
             "// each code page, 0 where iconv refuses the byte.",
             "#pragma once", "", "struct IconvUpperHalf {", "  unsigned codePage;",
             "  char16_t characters[128];", "};", "",
             "constexpr IconvUpperHalf kIconvUpperHalves[] = {"]
    for code_page in CODE_PAGES:
        table = upper_half(code_page)
        rows = [", ".join(f"0x{c:04X}" for c in table[i:i + 8]) for i in range(0, 128, 8)]
        lines.append(f"    {{{code_page}, {{" + ",\n          ".join(rows) + "}},")
    lines.append("};")
    with open(path, "w") as header:
        header.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
