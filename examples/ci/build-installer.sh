#!/bin/sh
# Builds the installer of a product folder as a CI job should: the check
# first, strict, so that a misspelt key fails the job instead of becoming a
# silent default; then the build, quiet, so that the log holds only what
# matters. Needs quorvel-pack on the PATH (the installed .deb, or any prefix).
#   build-installer.sh PRODUCT_DIR OUTPUT.exe
set -eu
product=$1 output=$2
quorvel-pack check "$product" --strict
quorvel-pack build "$product" -o "$output" --strict --quiet
quorvel-pack verify "$output"
