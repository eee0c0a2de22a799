#!/bin/bash
# The resources the builder writes, read back through Windows under Wine: a
# product with its own setup.ico, built twice (the same bytes), signed with
# --sign and osslsigncode and a certificate made here (both signatures
# verify; signed after the build, it verifies too), probed with resource_probe.exe (version information, icon and the
# program's own manifest in setup.exe and in the installed Uninstall.exe),
# installed with /Q; and a
# failing --sign leaves no installer.
#   resources-case.sh NAME EXPECTED_SETUP EXPECTED_UNINSTALL
# Environment: QUORVEL_PACK, QUORVEL_STUB, QUORVEL_UNINSTALLER,
# QUORVEL_RESOURCE_PROBE, E2E_WORK, WINEPREFIX (the pristine prefix is
# "$WINEPREFIX.template").
set -u
name=$1 expected_setup=$2 expected_uninstall=$3
here=$(cd "$(dirname "$0")" && pwd)
work="$E2E_WORK/$name"
product="$work/product"
prefix="$work/wineprefix"
wine_env="$here/../wine-test-env.sh"
fail() { echo "FAILED: $name: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"/first "$work"/second "$work"/signed "$work"/failed
cp -a "$here/fixtures/basic" "$product"
# The product's icon: a red square with a green centre, at three sizes.
for size in 16 32 48; do
    convert -size "${size}x${size}" xc:'#C02010' -fill '#10A040' \
        -draw "rectangle $((size / 4)),$((size / 4)) $((size * 3 / 4)),$((size * 3 / 4))" \
        "PNG32:$work/icon$size.png" || fail "convert failed"
done
convert "$work/icon16.png" "$work/icon32.png" "$work/icon48.png" "$product/setup.ico" || fail "convert failed"
find "$product" -exec touch -h -d "2021-03-04 05:06:07 UTC" {} +
options=(--stub "$QUORVEL_STUB" --uninstaller "$QUORVEL_UNINSTALLER" --copyright "© 2027 Quorvel Tests")
build() {  # build OUTPUT [OPTIONS...]
    local output=$1
    shift
    "$QUORVEL_PACK" build "$product" -o "$output" "${options[@]}" "$@" >"$output.log" 2>&1
}

build "$work/first/setup.exe" || { cat "$work/first/setup.exe.log"; fail "the build failed"; }
build "$work/second/setup.exe" || { cat "$work/second/setup.exe.log"; fail "the second build failed"; }
cmp "$work/first/setup.exe" "$work/second/setup.exe" || fail "two builds of one product differ"

openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/CN=Quorvel e2e signing" \
    -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 || fail "openssl failed"
sign="osslsigncode sign -certs '$work/cert.pem' -key '$work/key.pem' -n 'Basic Tool' -in %1 -out %1.signed && mv %1.signed %1"
build "$work/signed/setup.exe" --sign "$sign" || { cat "$work/signed/setup.exe.log"; fail "the signed build failed"; }
"$QUORVEL_PACK" extract "$work/signed/setup.exe" -o "$work/outer" >/dev/null &&
    "$QUORVEL_PACK" extract "$work/outer/setup.pck" -o "$work/inner" >/dev/null || fail "extract failed"
for program in "$work/signed/setup.exe" "$work/inner/Uninstall.exe"; do
    osslsigncode verify -in "$program" -CAfile "$work/cert.pem" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log"; fail "the signature of $program does not verify"; }
done
"$QUORVEL_PACK" verify "$work/signed/setup.exe" >/dev/null || fail "quorvel-pack verify rejects the signed installer"
# Signed after the build instead, the installer with its resources verifies too.
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Basic Tool" \
    -in "$work/first/setup.exe" -out "$work/after.exe" >/dev/null || fail "osslsigncode failed"
osslsigncode verify -in "$work/after.exe" -CAfile "$work/cert.pem" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log"; fail "the installer signed after the build does not verify"; }
"$QUORVEL_PACK" verify "$work/after.exe" >/dev/null || fail "quorvel-pack verify rejects the installer signed after the build"

# A command that fails: the build fails with its output, and leaves nothing.
if build "$work/failed/setup.exe" --sign "echo no certificate for %1; exit 7"; then
    fail "a failing --sign command built an installer"
fi
grep -q "with exit code 7" "$work/failed/setup.exe.log" && grep -q "  no certificate for" "$work/failed/setup.exe.log" ||
    { cat "$work/failed/setup.exe.log"; fail "the failure does not show the command's output"; }
[ -z "$(ls -A "$work/failed" | grep -v '[.]log$')" ] || fail "a failed --sign left files: $(ls "$work/failed")"

"$wine_env" fresh "$prefix" || exit 1
export WINEPREFIX="$prefix"
"$wine_env" up >/dev/null || exit 1
trap '"$wine_env" down >/dev/null; rm -rf "$prefix"' EXIT
# probe FILE EXPECTED ORIGIN: what Windows reads from FILE is EXPECTED, and
# its manifest is the one of the program ORIGIN that it was built from.
probe() {
    wine "$QUORVEL_RESOURCE_PROBE" "$1" </dev/null 2>/dev/null | tr -d '\r' >"$work/probe.txt"
    grep -v '^manifest:' "$work/probe.txt" | diff -u "$2" - || fail "Windows reads other resources from $1"
    local kept origin
    kept=$(grep '^manifest:' "$work/probe.txt")
    origin=$(wine "$QUORVEL_RESOURCE_PROBE" "$3" </dev/null 2>/dev/null | tr -d '\r' | grep '^manifest:')
    [ -n "$kept" ] && [ "$kept" = "$origin" ] || fail "$1 has the manifest \"$kept\", $3 \"$origin\""
}
probe "$work/signed/setup.exe" "$expected_setup" "$QUORVEL_STUB"
(cd "$work/signed" && timeout 60 wine setup.exe /Q </dev/null >/dev/null 2>&1) || fail "the signed installer failed: $?"
installed="$prefix/drive_c/Program Files/Quorvel Tests/Basic Tool/Uninstall.exe"
[ -f "$installed" ] || fail "no Uninstall.exe was installed"
cmp "$installed" "$work/inner/Uninstall.exe" || fail "the installed Uninstall.exe is not the signed one"
probe "$installed" "$expected_uninstall" "$QUORVEL_UNINSTALLER"
echo "$name: Windows reads the product's icon and version from setup.exe and Uninstall.exe; both signatures verify"
