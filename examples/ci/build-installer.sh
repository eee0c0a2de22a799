#!/bin/sh
# Builds the installer of a product folder as a CI job should: the check
# first, strict, so that a misspelt key fails the job instead of becoming a
# silent default; then the build, quiet, so that the log holds only what
# matters. Given a certificate and its key (PEM), the build signs
# Uninstall.exe and setup.exe with osslsigncode, and both signatures are
# checked. Needs quorvel-pack on the PATH (the installed .deb, or any
# prefix), and osslsigncode for signing.
#   build-installer.sh PRODUCT_DIR OUTPUT.exe [CERT.pem KEY.pem]
set -eu
product=$1 output=$2
quorvel-pack check "$product" --strict
if [ $# -lt 4 ]; then
    quorvel-pack build "$product" -o "$output" --strict --quiet
    quorvel-pack verify "$output"
    exit 0
fi
cert=$3 key=$4
# %1 is the file to sign, quoted by the builder; osslsigncode writes a new
# file, which then takes the old one's place.
quorvel-pack build "$product" -o "$output" --strict --quiet --sign \
    "osslsigncode sign -certs '$cert' -key '$key' -in %1 -out %1.signed && mv %1.signed %1"
quorvel-pack verify "$output"
# A self-signed certificate is its own authority; for one a CA issued, set
# CA_FILE to the authorities' bundle (/etc/ssl/certs/ca-certificates.crt).
ca=${CA_FILE:-$cert}
osslsigncode verify -in "$output" -CAfile "$ca" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
quorvel-pack extract "$output" -o "$work/outer" >/dev/null
quorvel-pack extract "$work/outer/setup.pck" -o "$work/inner" >/dev/null
osslsigncode verify -in "$work/inner/Uninstall.exe" -CAfile "$ca" >/dev/null
echo "$output: setup.exe and its Uninstall.exe are signed"
