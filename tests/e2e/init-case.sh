#!/bin/bash
# The end-to-end case of quorvel-pack init: a new product folder, built as
# init wrote it and installed with the given switches, compared as run-case.sh
# does. Its GUID is new on every run and shows as "{product GUID}".
#   init-case.sh NAME EXPECTED -- SETUP ARGUMENTS...
set -u
name=$1 expected=$2
shift 2
[ "${1:-}" = "--" ] && shift
source="$E2E_WORK/$name.source/Init Tool"
rm -rf "$E2E_WORK/$name.source"
mkdir -p "$E2E_WORK/$name.source"
"$QUORVEL_PACK" init "$source" >/dev/null || { echo "quorvel-pack init failed"; exit 1; }
guid=$(sed -n 's/^GUID = //p' "$source/setup.ini" | tr -d '\r')
[ -n "$guid" ] || { echo "init wrote no GUID"; exit 1; }
exec "$(dirname "$0")/run-case.sh" "$name" "$source" "$expected" --product-guid "$guid" -- "$@"
