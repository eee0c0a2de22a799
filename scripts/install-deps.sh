#!/bin/sh
# Installs the packages that building and testing Quorvel need on Debian 12:
# the mingw-w64 cross compiler, Wine (32-bit), Xvfb, compilers, GoogleTest,
# zlib, NSIS, osslsigncode and Python (for the scripts). Idempotent: does
# nothing when all are present.
set -eu

PACKAGES="g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb fonts-wine fonts-liberation2
imagemagick x11-apps x11-utils xauth cmake g++ clang libclang-rt-14-dev googletest
zlib1g-dev nsis osslsigncode openssl locales time python3"

installed() {
    dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^ii'
}

missing=""
for package in $PACKAGES; do
    installed "$package" || missing="$missing $package"
done
need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1

if [ -z "$missing" ] && [ "$need_i386" -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

as_root="env"
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "install-deps: missing:$missing; run as root" >&2; exit 1; }
    as_root="sudo env"
fi
as_root="$as_root DEBIAN_FRONTEND=noninteractive"
if [ "$need_i386" -eq 1 ]; then
    # wine32 is an i386 package; it appears after the index update below.
    $as_root dpkg --add-architecture i386
fi
echo "install-deps: installing:$missing"
$as_root apt-get update </dev/null
# shellcheck disable=SC2086
$as_root apt-get install -y --no-remove $missing </dev/null
