#!/usr/bin/env bash
# Benchmark corpora of scripts/bench in OUTDIR: bin/, 107 real 32-bit PE
# files (70.9 MB), and mixed/, 525 files (41.3 MB) of headers, text, gzip'ed
# documents, PE files, import libraries, data tables and fonts; taken by
# fixed strides from Debian packages of fixed versions (wine, wine32, wine64,
# fonts-wine, mingw-w64-i686-dev), so the same on every machine with them;
# OUTDIR/<name>.stats holds the digest to compare.
set -euo pipefail
export LC_ALL=C
OUT=${1:?usage: make-deb-corpus.sh OUTDIR}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

WINPE=/usr/lib/i386-linux-gnu/wine/i386-windows
MGWINC=/usr/share/mingw-w64/include
MGWLIB=/usr/i686-w64-mingw32/lib
WSHARE=/usr/share/wine

for p in libwine:i386 wine fonts-wine mingw-w64-common mingw-w64-i686-dev; do
  v=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || true)
  [ -n "$v" ] || { echo "missing package $p" >&2; exit 1; }
  echo "source package $p $v"
done > "$OUT/sources.txt"

# sel SRC_ROOT FIND_ARGS... : prints "relpath size" of regular files, sorted by path
sel() { local root=$1; shift; (cd "$root" && find . "$@" -type f -printf '%P %s\n') | sort; }
# stride K OFFSET MAXSIZE : keep files with size<=MAXSIZE, then every K-th (1-based index ≡ OFFSET mod K)
stride() { awk -v k="$1" -v o="$2" -v cap="$3" '$2<=cap { i++; if (i % k == o % k) print $1 }'; }
# put SRC_ROOT DEST_DIR < list-of-relpaths : copy preserving relative path and mtime
put() {
  local root=$1 dest=$2 f
  while read -r f; do
    mkdir -p "$dest/$(dirname "$f")"
    cp -L --preserve=timestamps "$root/$f" "$dest/$f"
  done
}

# ---------------------------------------------------------------- corpus "bin"
# every 6th file (1st, 7th, 13th, ...) of the sorted list of Wine *.dll/*.exe that are <= 5 MiB.
B="$OUT/bin"; rm -rf "$B"; mkdir -p "$B"
sel "$WINPE" -maxdepth 1 \( -name '*.dll' -o -name '*.exe' \) | stride 6 1 5242880 | put "$WINPE" "$B"

# ---------------------------------------------------------------- corpus "mixed"
M="$OUT/mixed"; rm -rf "$M"; mkdir -p "$M"
# include/: every 5th mingw-w64 header (<= 512 KiB), subfolders kept     (text, many small files)
sel "$MGWINC" | stride 5 1 524288 | put "$MGWINC" "$M/include"
# include/mshtml.h: one large (6.9 MB) generated text file
echo mshtml.h | put "$MGWINC" "$M/include"
# bin/: every 4th Wine *.exe <= 1 MiB                                      (PE binaries)
sel "$WINPE" -maxdepth 1 -name '*.exe' | stride 4 1 1048576 | put "$WINPE" "$M/bin"
# bin/plugins/: every 20th Wine *.dll <= 512 KiB, offset 10 (disjoint-ish from corpus bin)
sel "$WINPE" -maxdepth 1 -name '*.dll' | stride 20 10 524288 | put "$WINPE" "$M/bin/plugins"
# themes/light.msstyles: one large (7.6 MB) resource-only PE
echo light.msstyles | put "$WINPE" "$M/themes"
# lib/: every 16th mingw-w64 import library (<= 1 MiB)                    (ar archives of COFF)
sel "$MGWLIB" -maxdepth 1 -name '*.a' | stride 16 1 1048576 | put "$MGWLIB" "$M/lib"
# data/nls/: every 3rd Wine NLS table (<= 256 KiB) + sortdefault.nls (3.4 MB) (binary tables)
sel "$WSHARE/nls" | stride 3 1 262144 | put "$WSHARE/nls" "$M/data/nls"
echo sortdefault.nls | put "$WSHARE/nls" "$M/data/nls"
# data/fonts/: all fonts-wine fonts; data/wine.inf (142 KB text)
sel "$WSHARE/fonts" | awk '{print $1}' | put "$WSHARE/fonts" "$M/data/fonts"
echo wine.inf | put "$WSHARE" "$M/data"
# doc/<pkg>/: Debian docs of the Wine/mingw-w64 packages as shipped (copyright text + .gz files),
# and doc/<pkg>/txt/: the .gz ones decompressed (plain text)
for p in fonts-wine libwine mingw-w64-common mingw-w64-i686-dev wine wine32 wine64; do
  sel "/usr/share/doc/$p" | awk '{print $1}' | put "/usr/share/doc/$p" "$M/doc/$p"
  (cd "/usr/share/doc/$p" && find . -type f -name '*.gz' -printf '%P\n' | sort) | while read -r f; do
    mkdir -p "$M/doc/$p/txt/$(dirname "$f")"
    gzip -dc "/usr/share/doc/$p/$f" > "$M/doc/$p/txt/${f%.gz}.txt"
    touch -r "/usr/share/doc/$p/$f" "$M/doc/$p/txt/${f%.gz}.txt"
  done
done

# ---------------------------------------------------------------- manifests
for c in bin mixed; do
  find "$OUT/$c" -type d -exec chmod 755 {} +
  find "$OUT/$c" -type f -exec chmod 644 {} +
  find "$OUT/$c" -type d -exec touch -h -d @1676678400 {} +   # fixed dir mtimes (2023-02-18) for a reproducible tar
  (cd "$OUT/$c" && find . -type f -printf '%P\n' | sort | xargs -d '\n' sha256sum) > "$OUT/$c.sha256"
  n=$(wc -l < "$OUT/$c.sha256")
  bytes=$(cd "$OUT/$c" && find . -type f -printf '%s\n' | awk '{s+=$1} END{print s}')
  dirs=$(cd "$OUT/$c" && find . -mindepth 1 -type d | wc -l)
  dig=$(sha256sum < "$OUT/$c.sha256" | cut -c1-16)
  printf 'corpus=%s files=%s dirs=%s bytes=%s manifest_sha256_16=%s\n' "$c" "$n" "$dirs" "$bytes" "$dig" | tee "$OUT/$c.stats"
  tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -C "$OUT" -cf "$OUT/$c.tar" "$c"
done
