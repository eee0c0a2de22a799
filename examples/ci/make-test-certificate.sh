#!/bin/sh
# Makes a self-signed code-signing certificate for trying signed builds in
# CI: DIR/cert.pem and DIR/key.pem (no password). Windows trusts neither it
# nor its signatures: release builds take a real certificate from the CI
# system's secrets instead.
#   make-test-certificate.sh DIR
set -eu
dir=$1
mkdir -p "$dir"
openssl req -x509 -newkey rsa:3072 -nodes -days 30 -subj "/CN=Quorvel CI test signing" \
    -addext extendedKeyUsage=codeSigning -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
echo "test certificate: $dir/cert.pem, key: $dir/key.pem"
