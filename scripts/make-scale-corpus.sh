#!/bin/sh
# Builds the scale corpora of scripts/bench --scale in OUTDIR: small/ with
# 20,000 files of 200 to 6,000 bytes in 500 folders (40 each, 25 folders of
# 20 subfolders), cut from Debian's wine32 programs and libraries; and
# large/large.bin, 1 GiB of those programs and libraries one after another.
# The same on every machine with the same wine32 package.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
out=$1
wine_dir=/usr/lib/i386-linux-gnu/wine/i386-windows
[ -d "$wine_dir" ] || { echo "missing: $wine_dir (install wine32)" >&2; exit 1; }
rm -rf "$out/small" "$out/large"
mkdir -p "$out/small" "$out/large"
python3 - "$wine_dir" "$out" <<'PY'
import os, sys
wine_dir, out = sys.argv[1], sys.argv[2]
names = sorted(os.listdir(wine_dir))
source = b"".join(open(os.path.join(wine_dir, n), "rb").read() for n in names)
x = 12345
def next_random():
    global x
    x = (x * 1103515245 + 12345) & 0x7FFFFFFF
    return x
for folder in range(500):
    path = os.path.join(out, "small", "group%02d" % (folder // 20), "folder%03d" % folder)
    os.makedirs(path)
    for i in range(40):
        size = 200 + next_random() % 5801
        start = next_random() % (len(source) - size)
        with open(os.path.join(path, "file%02d.dat" % i), "wb") as f:
            f.write(source[start:start + size])
gib = 1 << 30
with open(os.path.join(out, "large", "large.bin"), "wb") as f:
    written = 0
    while written < gib:
        piece = source[: gib - written]
        f.write(piece)
        written += len(piece)
PY
echo "scale corpus: $(find "$out/small" -type f | wc -l) small files, $(stat -c %s "$out/large/large.bin") bytes in one file, in $out"
