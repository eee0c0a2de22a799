#!/bin/sh
# Installs the packages that building and testing Quorvel need on Debian 12:
# the mingw-w64 cross compiler, Wine (32-bit), Xvfb, compilers, GoogleTest,
# zlib, NSIS, osslsigncode, Python (for the scripts), the locales the tests
# run Wine under, and lintian and man-db (the package's checks and its
# manual page). Idempotent: does nothing when all are present.
set -eu

PACKAGES="g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb fonts-wine fonts-liberation2
imagemagick x11-apps x11-utils xauth cmake g++ clang libclang-rt-14-dev googletest
zlib1g-dev nsis osslsigncode openssl locales time python3 lintian man-db"

installed() {
    dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^ii'
}

missing=""
for package in $PACKAGES; do
    installed "$package" || missing="$missing $package"
done
need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1

# The locales the tests and scripts/language-screenshots run Wine under: each
# gives Wine the ANSI code page of its language (de_DE 1252, ru_RU 1251,
# pl_PL 1250, el_GR 1253, lt_LT 1257, ...).
LOCALES="de_DE ru_RU pl_PL cs_CZ hu_HU sk_SK hr_HR sl_SI uk_UA bg_BG el_GR sv_SE da_DK nb_NO fi_FI
et_EE lv_LV lt_LT"

missing_locales=""
for name in $LOCALES; do
    locale -a 2>/dev/null | grep -qx "$name.utf8" || missing_locales="$missing_locales $name"
done

if [ -z "$missing" ] && [ "$need_i386" -eq 0 ] && [ -z "$missing_locales" ]; then
    echo "install-deps: all packages and locales present"
    exit 0
fi

as_root="env"
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "install-deps: missing:$missing$missing_locales; run as root" >&2; exit 1; }
    as_root="sudo env"
fi
as_root="$as_root DEBIAN_FRONTEND=noninteractive"
if [ -n "$missing" ] || [ "$need_i386" -eq 1 ]; then
    if [ "$need_i386" -eq 1 ]; then
        # wine32 is an i386 package; it appears after the index update below.
        $as_root dpkg --add-architecture i386
    fi
    echo "install-deps: installing:$missing"
    $as_root apt-get update </dev/null
    # shellcheck disable=SC2086
    $as_root apt-get install -y --no-remove $missing </dev/null
fi
if [ -n "$missing_locales" ]; then
    echo "install-deps: making the locales:$missing_locales"
    for name in $missing_locales; do
        grep -qx "$name.UTF-8 UTF-8" /etc/locale.gen ||
            echo "$name.UTF-8 UTF-8" | $as_root tee -a /etc/locale.gen >/dev/null
    done
    $as_root locale-gen </dev/null
fi
