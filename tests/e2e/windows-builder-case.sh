#!/bin/bash
# The builder on Windows: quorvel-pack.exe of the Win32 build's kit (the
# folder with the stub, Uninstall.exe and languages\ beside it), run under
# Wine with no options, builds the sample product byte for byte as the Linux
# builder does with the same files given as options, lists it the same,
# verifies it, and refuses what the Linux builder refuses. Its --sign runs
# through cmd, with the path quoted for it. Both outputs are named setup.exe:
# the installer's version information holds its file name.
#   windows-builder-case.sh NAME
# Environment: QUORVEL_PACK (Linux), QUORVEL_PACK_KIT (the Windows kit),
# QUORVEL_SAMPLE_APP, E2E_WORK, the Wine variables.
set -u
name=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work="$E2E_WORK/$name"
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows" "$work/signed"
product="$work/product"
cp -a "$root/examples/sample" "$product"
mkdir -p "$product/files"
cp "$QUORVEL_SAMPLE_APP" "$product/files/"
# Names and texts written in UTF-8 go through each system's code-page tables.
printf 'Gr\303\274\303\237e\r\n' >"$product/files/"$'M\303\274ller Gr\303\266\303\237e.txt'
printf 'Lizenz f\303\274r alle\r\n' >"$product/licence.txt"
find "$product" -exec touch -h -d "2021-03-04 05:06:07 UTC" {} +
win() { wine winepath -w "$1" 2>/dev/null </dev/null | tr -d '\r'; }
kit=$QUORVEL_PACK_KIT
unset QUORVEL_STUB  # Wine hands the environment on: the kit's own stub must serve
options=(--stub "$kit/setup-stub.exe" --uninstaller "$kit/Uninstall.exe" --languages "$kit/languages")
windows() { wine "$kit/quorvel-pack.exe" "$@" </dev/null 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }
found=$(windows --help | grep '^found here:')
[ "$found" = "found here: stub $(win "$kit" | tr '\\' /)/setup-stub.exe, languages $(win "$kit" | tr '\\' /)/languages" ] ||
    { echo "FAILED: $name: the Windows builder does not find its kit: $found"; exit 1; }

"$QUORVEL_PACK" build "$product" -o "$work/linux/setup.exe" "${options[@]}" >"$work/linux.log" 2>&1 ||
    { cat "$work/linux.log"; echo "the Linux builder failed"; exit 1; }
windows build "$(win "$product")" -o "$(win "$work/windows/setup.exe")" >"$work/windows.log" ||
    { cat "$work/windows.log"; echo "the Windows builder failed"; exit 1; }
cmp "$work/linux/setup.exe" "$work/windows/setup.exe" ||
    { echo "FAILED: $name: the two builders' installers differ"; exit 1; }
windows verify "$(win "$work/windows/setup.exe")" >"$work/verify.log" ||
    { cat "$work/verify.log"; echo "FAILED: $name: the Windows builder does not verify its installer"; exit 1; }
"$QUORVEL_PACK" list "$work/linux/setup.exe" >"$work/linux.list"
windows list "$(win "$work/windows/setup.exe")" >"$work/windows.list"
diff "$work/linux.list" "$work/windows.list" ||
    { echo "FAILED: $name: the listings differ"; exit 1; }
# Output inside the product folder: refused, and nothing written.
if windows build "$(win "$product")" -o "$(win "$product/files/self.exe")" >"$work/inside.log" ||
        [ -e "$product/files/self.exe" ]; then
    echo "FAILED: $name: the Windows builder packs into the product folder"; exit 1
fi
grep -q "lies inside the product folder" "$work/inside.log" ||
    { cat "$work/inside.log"; echo "FAILED: $name: no reason given"; exit 1; }
# --sign through cmd: a command that only records the files it is given
# leaves the installer as built; one that fails leaves none.
windows build "$(win "$product")" -o "$(win "$work/signed/setup.exe")" \
        --sign "echo %1>>$(win "$work/signed.log")" >"$work/sign.log" ||
    { cat "$work/sign.log"; echo "FAILED: $name: the Windows builder's --sign failed"; exit 1; }
cmp "$work/linux/setup.exe" "$work/signed/setup.exe" ||
    { echo "FAILED: $name: a --sign that changes nothing changed the installer"; exit 1; }
tr -d '\r' <"$work/signed.log" >"$work/signed.txt"
[ "$(wc -l <"$work/signed.txt")" -eq 2 ] && sed -n 1p "$work/signed.txt" | grep -q '^"[A-Z]:\\.*\\Uninstall[.]exe"$' &&
    sed -n 2p "$work/signed.txt" | grep -q '^"[A-Z]:\\.*\\signed\\[^\\"]*"$' ||
    { cat "$work/signed.txt"; echo "FAILED: $name: cmd was not given the two files, quoted"; exit 1; }
rm -f "$work/signed/setup.exe"
if windows build "$(win "$product")" -o "$(win "$work/signed/setup.exe")" --sign "echo no key for %1& exit /b 5" \
        >"$work/sign-fail.log" || [ -e "$work/signed/setup.exe" ]; then
    echo "FAILED: $name: a failing --sign left an installer"; exit 1
fi
grep -q "with exit code 5" "$work/sign-fail.log" && grep -q "no key for" "$work/sign-fail.log" ||
    { cat "$work/sign-fail.log"; echo "FAILED: $name: the failing command's output is not shown"; exit 1; }
echo "$name: the Windows builder's installer is the Linux builder's, byte for byte"
