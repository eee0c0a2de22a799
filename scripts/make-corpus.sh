#!/bin/sh
# Builds the fixed benchmark corpus of the block encoder and decoder in OUTDIR:
# real 32-bit Windows programs and libraries from Debian's wine32 package and
# text from base-files, libc6-dev and zlib1g-dev. The list is fixed, so the
# corpus is the same on every machine with these packages. --quick: five of
# them, for a run that only keeps the benchmark working.
set -eu

quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--quick] OUTDIR" >&2
  exit 2
fi
out=$1
wine_dir=/usr/lib/i386-linux-gnu/wine/i386-windows

binaries="msxml3.dll kernelbase.dll user32.dll comctl32.dll oleaut32.dll jscript.dll
d3dx9_36.dll riched20.dll gdi32.dll setupapi.dll advapi32.dll cmd.exe wordpad.exe
explorer.exe reg.exe notepad.exe msftedit.dll msiexec.exe imagehlp.dll rundll32.exe
version.dll extrac32.exe wow32.dll msvcp140_2.dll svrapi.dll icmp.dll"

texts="/usr/share/common-licenses/GPL-3 /usr/share/common-licenses/GPL-2
/usr/share/common-licenses/LGPL-2.1 /usr/share/common-licenses/Apache-2.0
/usr/share/common-licenses/MPL-2.0 /usr/share/common-licenses/Artistic
/usr/include/elf.h /usr/include/zlib.h /usr/include/unistd.h /usr/include/stdio.h"
if [ $quick -eq 1 ]; then
  binaries="notepad.exe version.dll reg.exe"
  texts="/usr/share/common-licenses/GPL-3 /usr/include/zlib.h"
fi

mkdir -p "$out"
missing=0
count=0
total=0
copy() {
  if [ -f "$1" ]; then
    cp "$1" "$out/$2"
    count=$((count + 1))
    total=$((total + $(wc -c <"$1")))
  else
    echo "missing: $1 (install wine32, base-files, libc6-dev and zlib1g-dev)" >&2
    missing=1
  fi
}
for name in $binaries; do copy "$wine_dir/$name" "$name"; done
# Text files keep their folder in the name, so that two of one name cannot meet.
for path in $texts; do copy "$path" "$(basename "$(dirname "$path")")-$(basename "$path").txt"; done
[ $missing -eq 0 ] || exit 1

echo "corpus: $count files, $total bytes in $out"
