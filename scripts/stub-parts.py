#!/usr/bin/env python3
"""Prints what the setup stub is made of, from the linker's map file: the
bytes of code (.text), constants (.rdata), data (.data) and unwind tables
(.eh_frame) that each library (or object outside one) brings in, largest
first. Built with link-time optimisation, the stub's own libraries are one
part. With the executable too, the file as a whole: the headers and each
section, with the padding that the file alignment adds. Usage:
stub-parts.py MAP_FILE [EXE]"""
import collections
import re
import struct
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

if len(sys.argv) > 2:
    with open(sys.argv[2], "rb") as exe:
        image = exe.read()
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H", image, pe + 6)[0], struct.unpack_from("<H", image, pe + 20)[0]
    headers = struct.unpack_from("<I", image, pe + 24 + 60)[0]  # SizeOfHeaders
    print()
    print("%-36s %8s %8s %8s" % ("file", "bytes", "used", "padding"))
    print("%-36s %8d %8d %8d" % ("headers", headers, pe + 24 + optional_size + 40 * count,
                                 headers - (pe + 24 + optional_size + 40 * count)))
    for i in range(count):
        entry = pe + 24 + optional_size + 40 * i
        name = image[entry:entry + 8].rstrip(b"\0").decode()
        virtual_size, _, raw_size = struct.unpack_from("<III", image, entry + 8)
        if raw_size:
            print("%-36s %8d %8d %8d" % (name, raw_size, min(virtual_size, raw_size),
                                         raw_size - min(virtual_size, raw_size)))
    print("%-36s %8d" % ("all", len(image)))
