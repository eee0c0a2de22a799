#!/usr/bin/env python3
"""Prints what the setup stub is made of, from the linker's map file: the
bytes of code (.text), constants (.rdata), data (.data) and unwind tables
(.eh_frame) that each library (or object outside one) brings in, largest
first. Built with link-time optimisation, the stub's own libraries are one
part. Usage: stub-parts.py MAP_FILE"""
import collections
import re
import sys

SECTIONS = (".text", ".rdata", ".data", ".eh_frame")
output_section = None
parts = collections.defaultdict(collections.Counter)
with open(sys.argv[1]) as map_file:
    for line in map_file:
        start = re.match(r"^(\.\w+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+", line)
        if start:
            output_section = start.group(1)
            continue
        piece = re.match(r"^ (\.[\w.$]+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if not piece or output_section not in SECTIONS or piece.group(3).startswith("0x"):
            continue
        source = piece.group(3).strip()
        if source.startswith("LONG"):  # fill words of the linker script
            continue
        archive = re.search(r"([^/]+\.a)\(", source)
        name = archive.group(1) if archive else source.split("/")[-1]
        if name == "objects.a":  # the stub's own sources, outside the libraries
            name = "setup_stub (win_main, stub_runtime)"
        elif re.search(r"\.ltrans\d*\.ltrans\.o$", name):
            # Link-time optimisation compiles all of the stub's own code as
            # one; configure with -DQUORVEL_STUB_LTO=OFF for each library's part.
            name = "all libraries of the stub (LTO)"
        parts[name][output_section] += int(piece.group(2), 16)

rows = sorted(parts.items(), key=lambda item: -sum(item[1].values()))
print("%-36s %8s %8s %8s %8s %8s" % ("part", "total", "text", "rdata", "data", "eh_frame"))
for name, sizes in rows:
    total = sum(sizes.values())
    if total:
        print("%-36s %8d %8d %8d %8d %8d" % (name, total, *(sizes[s] for s in SECTIONS)))
print("%-36s %8d" % ("all parts", sum(sum(s.values()) for _, s in rows)))
