#!/bin/bash
# Fault cases under Wine, with real faults: an update (version 2) installed
# over an older version (version 1) meets a full disk, a program that holds
# its .exe, read-only files, or its own death part way. Afterwards every
# file of the program folder is whole: byte for byte version 1 or version
# 2, never a mix, and no temporary file is left unless it waits for the
# restart.
#   fault-case.sh disk_full | in_use | read_only | killed
# Environment (from CMake): QUORVEL_PACK, QUORVEL_STUB, QUORVEL_FILE_HOLDER,
# E2E_WORK, WINEPREFIX (the pristine prefix is "$WINEPREFIX.template").
# Exits 77 (skipped) when the machine does not let the test mount a tmpfs.
set -u
case_name=$1
here=$(cd "$(dirname "$0")" && pwd)
wine_env="$here/../../wine-test-env.sh"
work="$E2E_WORK/fault_$case_name"
prefix="$work/wineprefix"
mounted=""

fail() { echo "FAILED: fault_$case_name: $*"; exit 1; }

cleanup() {
    WINEPREFIX="$prefix" "$wine_env" down >/dev/null 2>&1
    [ -n "$mounted" ] && umount "$mounted"
    rm -rf "$prefix"
}

# product VERSION NAME:SIZE...: a product folder with files of random bytes
# (fault.exe is small text), packed into $work/vVERSION.exe.
product() {
    local version=$1 folder="$work/v$1"
    shift
    mkdir -p "$folder/files"
    sed "s/^Version = .*/Version = $version.0/" "$here/../fixtures/fault/setup.ini" >"$folder/setup.ini"
    echo "MZ fault tool, version $version" >"$folder/files/fault.exe"
    local spec
    for spec in "$@"; do
        head -c "${spec#*:}" /dev/urandom >"$folder/files/${spec%%:*}"
    done
    # Random bytes do not compress: the fastest level, on two cores.
    "$QUORVEL_PACK" build "$folder" -o "$work/v$version.exe" --stub "$QUORVEL_STUB" --level 1 -j 2 \
        >"$work/pack-v$version.log" 2>&1 || { cat "$work/pack-v$version.log"; fail "quorvel-pack build"; }
}

# install VERSION ARGS...: runs the installer; its exit code in $status.
install() {
    local version=$1
    shift
    (cd "$work" && timeout 120 wine "v$version.exe" "$@" </dev/null >/dev/null 2>&1)
    status=$?
}

# check_whole FOLDER: every file is version 1's or version 2's file of that
# name, whole; temporaries are listed in $temporaries.
check_whole() {
    local folder=$1 file name
    temporaries=()
    for file in "$folder"/*; do
        name=$(basename "$file")
        case "$name" in
            "~qv"*.tmp) temporaries+=("$name"); continue ;;
            uninstall.dat) continue ;;  # written by the installer: checked by the cases
            Uninstall.exe) continue ;;  # the builder's, the same in both versions
        esac
        cmp -s "$file" "$work/v1/files/$name" || cmp -s "$file" "$work/v2/files/$name" ||
            fail "$name is neither version 1 nor version 2 ($(stat -c %s "$file") bytes)"
    done
}

same() {  # same FILE VERSION
    cmp -s "$1" "$work/v$2/files/$(basename "$1")" || fail "$(basename "$1") is not version $2's"
}

no_extraction_folder() {
    local left
    left=$(find "$prefix/drive_c/users" -maxdepth 5 -path "*Temp/{*}" 2>/dev/null)
    [ -z "$left" ] || fail "extraction folder left: $left"
}

rm -rf "$work"
mkdir -p "$work"
trap cleanup EXIT
# No display: the restart question of Wine's SetupPromptReboot then returns
# at once instead of waiting on the shared test screen.
unset DISPLAY
"$wine_env" fresh "$prefix" || exit 1
export WINEPREFIX="$prefix"
"$wine_env" up >/dev/null || exit 1
program='C:\Program Files\Quorvel Tests\Fault Tool'
installed="$prefix/drive_c/Program Files/Quorvel Tests/Fault Tool"

case "$case_name" in
disk_full)
    # A 2 MB disk as D:, version 1 (1.4 MB) on it, then version 2 (5 MB).
    mounted="$work/d-drive"
    mkdir -p "$mounted"
    if ! mount -t tmpfs -o size=2m tmpfs "$mounted" 2>"$work/mount.log"; then
        mounted=""
        echo "SKIPPED: fault_disk_full: mounting a tmpfs is not allowed here ($(cat "$work/mount.log"))"
        exit 77
    fi
    ln -s "$mounted" "$prefix/dosdevices/d:"
    product 1 big1.bin:358400 big2.bin:358400 big3.bin:358400 big4.bin:358400
    product 2 small.txt:20000 big1.bin:1048576 big2.bin:1048576 big3.bin:1048576 \
        big4.bin:1048576 big5.bin:1048576
    install 1 /Q '/P:D:\Fault Tool'
    [ "$status" -eq 0 ] || fail "version 1 exit $status"
    install 2 /Q '/P:D:\Fault Tool'
    [ "$status" -eq 3 ] || fail "exit $status, not 3"
    folder="$mounted/Fault Tool"
    check_whole "$folder"
    [ ${#temporaries[@]} -eq 0 ] || fail "temporary files left: ${temporaries[*]}"
    # The small files fit and are the new ones; the big ones did not, and
    # the old ones stay; the new big5.bin had no old one to keep.
    same "$folder/fault.exe" 2
    same "$folder/small.txt" 2
    for big in big1 big2 big3 big4; do same "$folder/$big.bin" 1; done
    [ ! -e "$folder/big5.bin" ] || fail "big5.bin exists"
    # The log is small: the new template fits, and so does its completion.
    grep -q "^Version = 2.0" "$folder/uninstall.dat" && grep -q "^Number = 0" "$folder/uninstall.dat" ||
        fail "uninstall.dat is not version 2's whole log"
    no_extraction_folder
    echo "fault_disk_full: exit 3; fault.exe and small.txt new, big1-4.bin old and whole, big5.bin absent"
    ;;
in_use)
    product 1 data.bin:200000
    product 2 data.bin:200000
    install 1 /Q
    [ "$status" -eq 0 ] || fail "version 1 exit $status"
    wine "$QUORVEL_FILE_HOLDER" "$program\\fault.exe" 'C:\held.txt' </dev/null >/dev/null 2>&1 &
    for i in $(seq 100); do [ -e "$prefix/drive_c/held.txt" ] && break; sleep 0.1; done
    [ -e "$prefix/drive_c/held.txt" ] || fail "the holder did not start"
    install 2 /Q
    # Nothing is left undone: the new fault.exe waits beside the old one and
    # replaces it at the next start of Windows, and the run asks for it.
    [ "$status" -eq 0 ] || fail "exit $status, not 0"
    check_whole "$installed"
    same "$installed/fault.exe" 1
    same "$installed/data.bin" 2
    [ ${#temporaries[@]} -eq 1 ] || fail "temporaries: ${temporaries[*]:-none}, not one"
    cmp -s "$installed/${temporaries[0]}" "$work/v2/files/fault.exe" ||
        fail "${temporaries[0]} is not the new fault.exe"
    pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
        /v PendingFileRenameOperations </dev/null 2>/dev/null | tr -d '\r')
    expected="\\??\\$program\\${temporaries[0]}\\0!\\??\\$program\\fault.exe"
    case "$pending" in
        *"$expected"*) ;;
        *) fail "PendingFileRenameOperations lacks $expected: $pending" ;;
    esac
    no_extraction_folder
    echo "fault_in_use: exit 0; fault.exe old and whole, ${temporaries[0]} queued over it"
    ;;
read_only)
    product 1 data.bin:200000
    product 2 data.bin:200000
    install 1 /Q
    [ "$status" -eq 0 ] || fail "version 1 exit $status"
    cp "$installed/uninstall.dat" "$work/uninstall-v1.dat"
    wine cmd /c attrib +r "$program\\fault.exe" </dev/null >/dev/null 2>&1
    wine cmd /c attrib +r "$program\\uninstall.dat" </dev/null >/dev/null 2>&1
    install 2 /Q
    [ "$status" -eq 3 ] || fail "exit $status, not 3"
    check_whole "$installed"
    [ ${#temporaries[@]} -eq 0 ] || fail "temporary files left: ${temporaries[*]}"
    same "$installed/fault.exe" 1
    same "$installed/data.bin" 2
    cmp -s "$installed/uninstall.dat" "$work/uninstall-v1.dat" || fail "uninstall.dat changed"
    no_extraction_folder
    echo "fault_read_only: exit 3; fault.exe and uninstall.dat old and whole, data.bin new"
    ;;
killed)
    # A large file, so that many kills fall inside its write.
    product 1 big.bin:67108864 data.bin:100000
    product 2 big.bin:67108864 data.bin:100000
    install 1 /Q
    [ "$status" -eq 0 ] || fail "version 1 exit $status"
    temp_root=$(ls -d "$prefix"/drive_c/users/*/Temp | head -1)
    # start_installer VERSION: in the background, back once the installer
    # runs (its extraction folder exists), so that the server it is
    # connected to is the one that the kill stops.
    start_installer() {
        (cd "$work" && wine "v$1.exe" /Q </dev/null >/dev/null 2>&1) &
        installer=$!
        for i in $(seq 2000); do
            compgen -G "$temp_root/{*}" >/dev/null && return 0
            sleep 0.005
        done
        fail "the installer did not start"
    }
    # When, from then on, an update begins to write the program files, and
    # when it ends: the kills fall between the two.
    began=$(date +%s%N)
    start_installer 2
    writing=""
    while kill -0 "$installer" 2>/dev/null; do
        if [ -z "$writing" ] && compgen -G "$installed/~qv*.tmp" >/dev/null; then
            writing=$((($(date +%s%N) - began) / 1000000))
        fi
        sleep 0.002
    done
    wait "$installer"
    span=$((($(date +%s%N) - began) / 1000000))
    first=$((${writing:-0} * 9 / 10))
    same "$installed/big.bin" 2
    runs=${FAULT_KILL_RUNS:-20}
    inside=0
    for run in $(seq "$runs"); do
        "$wine_env" up >/dev/null || fail "wineserver did not start"
        # Each run replaces the other version's files.
        start_installer $((run % 2 == 1 ? 1 : 2))
        delay=$((first + RANDOM % (span - first + 1)))
        sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
        wineserver -k 2>/dev/null
        wait "$installer" 2>/dev/null
        wineserver -w
        check_whole "$installed"
        [ ${#temporaries[@]} -gt 0 ] && inside=$((inside + 1))
        # What a killed run leaves behind goes, for the next run.
        for temporary in "${temporaries[@]}"; do rm -f "$installed/$temporary"; done
        rm -rf "$temp_root"/{*}
    done
    # And a run that is left alone completes the update.
    "$wine_env" up >/dev/null || fail "wineserver did not start"
    install 2 /Q
    [ "$status" -eq 0 ] || fail "the last run: exit $status"
    same "$installed/big.bin" 2
    same "$installed/data.bin" 2
    echo "fault_killed: $runs kills $first to $span ms into the run, $inside of them while a file was being written; no file mixed"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
