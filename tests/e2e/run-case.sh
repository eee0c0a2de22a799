#!/bin/bash
# One end-to-end case: stage a fixture product, build setup.exe with
# quorvel-pack, optionally damage, sign or plant a DLL beside it, run it
# under Wine in a fresh copy of the pristine test prefix, and compare the
# exit code and the changes it made (inspector snapshots before and after)
# with the expected file.
#   run-case.sh NAME FIXTURE EXPECTED [--reg FILE] [--sign] [--plant-dll]
#               [--damage KIND] -- SETUP ARGUMENTS...
# Environment (from CMake): QUORVEL_PACK, QUORVEL_STUB, QUORVEL_INSPECT,
# QUORVEL_HELPER, QUORVEL_PLANTED_DLL, E2E_WORK, WINEPREFIX (the pristine
# prefix is "$WINEPREFIX.template").
set -u
name=$1 fixture=$2 expected=$3
shift 3
reg="" sign=0 plant=0 damage=""
while [ $# -gt 0 ]; do
    case "$1" in
        --reg) reg=$2; shift 2 ;;
        --sign) sign=1; shift ;;
        --plant-dll) plant=1; shift ;;
        --damage) damage=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
here=$(cd "$(dirname "$0")" && pwd)
work="$E2E_WORK/$name"
product="$work/product"
setup="$work/setup.exe"
prefix="$work/wineprefix"
wine_env="$here/../wine-test-env.sh"

rm -rf "$work"
mkdir -p "$work"
cp -a "$here/fixtures/$fixture" "$product"
cp "$QUORVEL_HELPER" "$product/DedivOD.exe"
# Checked-out files get the checkout's time: give them fixed ones, so that
# the installed files' times can be expected.
find "$product" -exec touch -h -d "2021-03-04 05:06:07 UTC" {} +
"$QUORVEL_PACK" build "$product" -o "$setup" --stub "$QUORVEL_STUB" >"$work/pack.log" 2>&1 ||
    { cat "$work/pack.log"; echo "quorvel-pack build failed"; exit 1; }

flip_byte() {  # flip_byte FILE OFFSET
    local value
    value=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
    printf "$(printf '\\%03o' $((value ^ 0xFF)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
trailer_number() {  # trailer_number FILE INDEX: the INDEX-th 32-bit number of the trailer
    od -An -tu4 -j $(($(stat -c %s "$1") - 16 + 4 * $2)) -N4 "$1" | tr -d ' '
}
size=$(stat -c %s "$setup")
stub_size=$(stat -c %s "$QUORVEL_STUB")
case "$damage" in
    "") ;;
    no-trailer) truncate -s -16 "$setup" ;;
    truncated) truncate -s $((stub_size + (size - stub_size) * 3 / 5)) "$setup" ;;
    entry-byte) flip_byte "$setup" $((stub_size + (size - stub_size) / 2)) ;;
    directory-byte) flip_byte "$setup" $((size - 16 - $(trailer_number "$setup" 1) / 2)) ;;
    *) echo "unknown damage $damage" >&2; exit 2 ;;
esac
if [ "$sign" -eq 1 ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/CN=Quorvel e2e test" \
        -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 || { echo "openssl failed"; exit 1; }
    osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Quorvel e2e" \
        -in "$setup" -out "$work/signed.exe" >/dev/null || { echo "osslsigncode failed"; exit 1; }
    mv "$work/signed.exe" "$setup"
    "$QUORVEL_PACK" verify "$setup" || { echo "quorvel-pack verify rejects the signed installer"; exit 1; }
fi
[ "$plant" -eq 1 ] && cp "$QUORVEL_PLANTED_DLL" "$work/version.dll"

"$wine_env" fresh "$prefix" || exit 1
export WINEPREFIX="$prefix"
[ -n "$reg" ] && cp "$here/fixtures/$reg" "$prefix/drive_c/seed.reg"
"$wine_env" up >/dev/null || exit 1
trap '"$wine_env" down >/dev/null; rm -rf "$prefix"' EXIT
if [ -n "$reg" ]; then
    wine regedit /S 'C:\seed.reg' </dev/null >/dev/null 2>&1 || { echo "regedit failed"; exit 1; }
fi

# The inspector names the test's folder <Work>: the installer's SetupExeDir.
export QUORVEL_E2E_WORK="$(wine winepath -w "$work" 2>/dev/null </dev/null | tr -d '\r')"
# Times from now on are "during the run" for the inspector (FILETIME, 1 s early).
export QUORVEL_E2E_RUN_START=$((($(date +%s) - 1 + 11644473600) * 10000000))
# Extraction folders are named by a new GUID on every run.
snapshot() {
    wine "$QUORVEL_INSPECT" snapshot </dev/null 2>/dev/null | tr -d '\r' |
        sed -E 's/<Temp>\\\{[0-9A-F-]{36}\}/<Temp>\\{extraction folder}/g'
}
snapshot >"$work/before.txt"
(cd "$work" && timeout 60 wine "$setup" "$@" </dev/null >/dev/null 2>&1)
status=$?
snapshot >"$work/after.txt"
{
    echo "exit $status"
    diff "$work/before.txt" "$work/after.txt" | grep '^[<>]'
} >"$work/actual.txt"
if ! diff -u "$expected" "$work/actual.txt"; then
    echo "FAILED: $name differs from $(basename "$expected") (actual: $work/actual.txt)"
    exit 1
fi
echo "$name: as expected"
