#!/bin/bash
# The builder installed as a tool: "cmake --install" of the native build into
# a fresh prefix (prefix), the .deb that CPack makes, checked by lintian and
# unpacked (deb), or that .deb installed with apt as a user does (apt, as
# root only). The installed quorvel-pack, run with no options and no
# QUORVEL_STUB, must find its stub and languages beside itself in
# share/quorvel/ and name them in --version; the CI example's script must
# build with it; the product that its init writes is then built and
# installed as run-case.sh does. apt also looks for the manual page, removes
# the package and finds nothing of it left under /usr.
#   installed-case.sh NAME prefix|deb|apt EXPECTED -- SETUP ARGUMENTS...
# Exit code 77: skipped (apt where the machine does not allow it).
set -u
name=$1 how=$2 expected=$3
shift 3
[ "${1:-}" = "--" ] && shift
native=$(cd "$(dirname "$QUORVEL_PACK")/.." && pwd)
place="$E2E_WORK/$name.tool"
rm -rf "$place"
mkdir -p "$place"

# make_deb: the package of the native build, as $deb.
make_deb() {
    (cd "$native" && cpack -G DEB -B "$place" >"$place/cpack.log" 2>&1) ||
        { cat "$place/cpack.log"; echo "cpack failed"; exit 1; }
    deb=$(ls "$place"/quorvel_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || { echo "cpack made no quorvel_*.deb"; exit 1; }
}

# The package system of the machine, for apt: one round trip at a time on a
# machine (other checkouts run the same case), and never one left installed.
apt_options=(-y -o DPkg::Lock::Timeout=300)
as_apt() { env -u TMPDIR DEBIAN_FRONTEND=noninteractive "$@" </dev/null; }
package_installed() { dpkg-query -W -f='${db:Status-Abbrev}' quorvel 2>/dev/null | grep -q '^i'; }
remove_package() { package_installed && as_apt apt-get purge "${apt_options[@]}" quorvel >>"$place/apt.log" 2>&1; }

case "$how" in
    prefix)
        cmake --install "$native" --prefix "$place/root" >"$place/install.log" 2>&1 ||
            { cat "$place/install.log"; echo "cmake --install failed"; exit 1; }
        root="$place/root" ;;
    deb)
        make_deb
        dpkg-deb -f "$deb" Depends | grep -q libstdc++ || { echo "the .deb does not depend on libstdc++"; exit 1; }
        # lintian leaves files in the temporary folder: a folder of its own.
        mkdir -p "$place/lintian-tmp"
        TMPDIR="$place/lintian-tmp" lintian --fail-on error,warning "$deb" >"$place/lintian.log" 2>&1 ||
            { cat "$place/lintian.log"; echo "$how: lintian finds errors or warnings in the .deb"; exit 1; }
        rm -rf "$place/lintian-tmp"
        dpkg-deb -x "$deb" "$place/root" || { echo "dpkg-deb -x failed"; exit 1; }
        root="$place/root/usr" ;;
    apt)
        if [ "$(id -u)" -ne 0 ]; then
            echo "SKIPPED: $name: installing a package needs root"; exit 77
        fi
        if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
            echo "SKIPPED: $name: no apt on this machine"; exit 77
        fi
        make_deb
        # /usr's own folders only: the build tree is nowhere on the PATH.
        export PATH=/usr/sbin:/usr/bin:/sbin:/bin
        exec 9>/var/lock/quorvel-apt-round-trip.lock
        flock -w 420 9 || { echo "$name: another apt round trip holds the lock"; exit 1; }
        if package_installed; then
            echo "$name: the quorvel package is installed (an earlier run?): purging it first"
            remove_package || { cat "$place/apt.log"; echo "$name: it cannot be removed"; exit 1; }
        fi
        trap 'remove_package' EXIT
        # apt takes a package file by its path, ./ and all.
        (cd "$place" && as_apt apt install "${apt_options[@]}" "./$(basename "$deb")" >>"$place/apt.log" 2>&1) ||
            { cat "$place/apt.log"; echo "$name: apt install failed"; exit 1; }
        files=$(dpkg-query -L quorvel)
        [ "$(command -v quorvel-pack)" = /usr/bin/quorvel-pack ] ||
            { echo "$name: quorvel-pack on the PATH is $(command -v quorvel-pack), not /usr/bin's"; exit 1; }
        root=/usr ;;
    *) echo "unknown way $how" >&2; exit 2 ;;
esac
tool="$root/bin/quorvel-pack"
for file in share/quorvel/setup-stub.exe share/quorvel/Uninstall.exe share/quorvel/languages/english.lng \
            share/quorvel/quorvel-setup.ico share/doc/quorvel/copyright share/doc/quorvel/changelog.gz \
            share/man/man1/quorvel-pack.1.gz; do
    [ -f "$root/$file" ] || { echo "$how: $file is not installed"; exit 1; }
done
unset QUORVEL_STUB
found=$("$tool" --help | grep '^found here:')
[ "$found" = "found here: stub $root/share/quorvel/setup-stub.exe, languages $root/share/quorvel/languages" ] ||
    { echo "$how: the installed builder does not use its own files: $found"; exit 1; }
# --version names the same files, with their sizes and hashes.
version=$("$tool" --version)
for file in stub=setup-stub.exe Uninstall.exe=Uninstall.exe; do
    path="$root/share/quorvel/${file#*=}"
    line="${file%%=*}: $path, $(stat -c %s "$path") bytes, SHA-256 $(sha256sum "$path" | cut -c1-12)"
    printf '%s\n' "$version" | grep -qxF "$line" ||
        { printf '%s\n' "$version"; echo "$how: --version does not say \"$line\""; exit 1; }
done
printf '%s\n' "$version" | grep -q '^Licence: zlib' || { echo "$how: --version names no licence"; exit 1; }
source="$place/Init Tool"
"$tool" init "$source" >/dev/null || { echo "init failed"; exit 1; }
"$tool" check "$source" --strict || { echo "$how: check --strict finds something in what init wrote"; exit 1; }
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
# (Its Wine processes must not hold the lock of the apt round trip.)
QUORVEL_PACK="$tool" "$(dirname "$0")/run-case.sh" "$name" "$source" "$expected" \
    --product-guid "$guid" -- "$@" 9>&- || exit 1
[ "$how" = apt ] || exit 0

# The manual page, where man finds it, and as man shows it.
[ "$(man -w quorvel-pack 2>/dev/null)" = /usr/share/man/man1/quorvel-pack.1.gz ] ||
    { echo "$name: man -w quorvel-pack gives \"$(man -w quorvel-pack 2>&1)\""; exit 1; }
LC_ALL=C MANPAGER=cat MANWIDTH=200 man quorvel-pack 2>/dev/null |
    grep -Eq '^ +quorvel-pack +- +build +self-extracting +graphical' ||
    { echo "$name: man quorvel-pack does not show the page"; exit 1; }
# Removed, the package leaves no file and no folder of its own under /usr.
as_apt apt remove "${apt_options[@]}" quorvel >>"$place/apt.log" 2>&1 ||
    { cat "$place/apt.log"; echo "$name: apt remove failed"; exit 1; }
package_installed && { echo "$name: quorvel is still installed after apt remove"; exit 1; }
left=$(printf '%s\n' "$files" | while read -r path; do
    if [ -d "$path" ]; then
        case "$path" in *quorvel*) echo "$path" ;; esac
    elif [ -e "$path" ] || [ -L "$path" ]; then
        echo "$path"
    fi
done)
[ -z "$left" ] || { echo "$name: apt remove left under /usr:"; echo "$left"; exit 1; }
if man -w quorvel-pack >/dev/null 2>&1 || command -v quorvel-pack >/dev/null; then
    echo "$name: quorvel-pack or its manual page is still found after apt remove"; exit 1
fi
echo "$name: installed with apt, built and installed an installer, removed without a trace"
