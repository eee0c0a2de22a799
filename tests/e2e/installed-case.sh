#!/bin/bash
# The builder installed as a tool: "cmake --install" of the native build into
# a fresh prefix (prefix), or the .deb that CPack makes, unpacked (deb). The
# installed quorvel-pack, run with no options and no QUORVEL_STUB, must find
# its stub and languages beside itself in share/quorvel/; the CI example's
# script must build with it; the product that its init writes is then built
# and installed as run-case.sh does.
#   installed-case.sh NAME prefix|deb EXPECTED -- SETUP ARGUMENTS...
set -u
name=$1 how=$2 expected=$3
shift 3
[ "${1:-}" = "--" ] && shift
native=$(cd "$(dirname "$QUORVEL_PACK")/.." && pwd)
place="$E2E_WORK/$name.tool"
rm -rf "$place"
mkdir -p "$place"
case "$how" in
    prefix)
        cmake --install "$native" --prefix "$place/root" >"$place/install.log" 2>&1 ||
            { cat "$place/install.log"; echo "cmake --install failed"; exit 1; }
        root="$place/root" ;;
    deb)
        (cd "$native" && cpack -G DEB -B "$place" >"$place/cpack.log" 2>&1) ||
            { cat "$place/cpack.log"; echo "cpack failed"; exit 1; }
        deb=$(ls "$place"/quorvel_*.deb 2>/dev/null | head -1)
        [ -n "$deb" ] || { echo "cpack made no quorvel_*.deb"; exit 1; }
        dpkg-deb -f "$deb" Depends | grep -q libstdc++ || { echo "the .deb does not depend on libstdc++"; exit 1; }
        dpkg-deb -x "$deb" "$place/root" || { echo "dpkg-deb -x failed"; exit 1; }
        root="$place/root/usr" ;;
    *) echo "unknown way $how" >&2; exit 2 ;;
esac
tool="$root/bin/quorvel-pack"
for file in share/quorvel/setup-stub.exe share/quorvel/languages/english.lng share/quorvel/quorvel-setup.ico; do
    [ -f "$root/$file" ] || { echo "$how: $file is not installed"; exit 1; }
done
unset QUORVEL_STUB
found=$("$tool" --help | grep '^found here:')
[ "$found" = "found here: stub $root/share/quorvel/setup-stub.exe, languages $root/share/quorvel/languages" ] ||
    { echo "$how: the installed builder does not use its own files: $found"; exit 1; }
source="$place/Init Tool"
"$tool" init "$source" >/dev/null || { echo "init failed"; exit 1; }
guid=$(sed -n 's/^GUID = //p' "$source/setup.ini" | tr -d '\r')
# The CI example's script with this builder on the PATH: it builds the good
# product and fails on a misspelt key.
ci="$(dirname "$0")/../../examples/ci/build-installer.sh"
PATH="$root/bin:$PATH" "$ci" "$source" "$place/ci-setup.exe" >"$place/ci.log" 2>&1 ||
    { cat "$place/ci.log"; echo "$how: the CI example fails on a good product"; exit 1; }
[ -s "$place/ci-setup.exe" ] || { echo "$how: the CI example wrote no installer"; exit 1; }
# Signed with a certificate the example makes: both signatures are checked.
"$(dirname "$ci")/make-test-certificate.sh" "$place/signing" >/dev/null &&
    PATH="$root/bin:$PATH" "$ci" "$source" "$place/ci-signed.exe" "$place/signing/cert.pem" "$place/signing/key.pem" \
        >"$place/ci-signed.log" 2>&1 ||
    { cat "$place/ci-signed.log"; echo "$how: the CI example fails to sign"; exit 1; }
grep -q "are signed" "$place/ci-signed.log" || { cat "$place/ci-signed.log"; echo "$how: the CI example did not sign"; exit 1; }
cp -a "$source" "$place/misspelt"
sed -i 's/^StartMenu = /StartMenue = /' "$place/misspelt/setup.ini"
if PATH="$root/bin:$PATH" "$ci" "$place/misspelt" "$place/misspelt.exe" >"$place/ci-misspelt.log" 2>&1 ||
   [ -e "$place/misspelt.exe" ]; then
    echo "$how: the CI example does not stop at a misspelt key"; exit 1
fi
QUORVEL_PACK="$tool" exec "$(dirname "$0")/run-case.sh" "$name" "$source" "$expected" \
    --product-guid "$guid" -- "$@"
