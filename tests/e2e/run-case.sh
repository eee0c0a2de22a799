#!/bin/bash
# One end-to-end case: stage a fixture product, build setup.exe with
# quorvel-pack, optionally damage, sign or plant a DLL beside it, run it
# under Wine in a fresh copy of the pristine test prefix, and compare the
# exit code and the changes it made (inspector snapshots before and after)
# with the expected file.
#   run-case.sh NAME FIXTURE EXPECTED [--reg FILE] [--sign] [--plant-dll]
#               [--damage KIND] [--overlay FIXTURE] [--language FILE]
#               [--wizard STEPS] [--ppi N] [--copy VARIABLE=PATH]
#               [--inspect "INSPECTOR ARGUMENTS"] [--product-guid GUID]
#               [--uninstall MODE] [--codepage N] [--locale LOCALE]
#               [--installer-by VARIABLE] -- SETUP ARGUMENTS...
# --overlay copies a further fixture's files over the product, --language
# adds a shipped language file to it, --copy puts the built file named by
# an environment variable at PATH in the product (its size and hash, which
# change with every build, are shown as "built", and so is the uninstall
# entry's EstimatedSize when it is installed). --inspect adds the
# inspector's output for those arguments (a registry tree outside the usual
# places) to both snapshots. --product-guid shows a product GUID made for
# the run (by quorvel-pack init) as "{product GUID}". --codepage builds the
# installer for that code page and shows the inspector's names, which come in
# it, in UTF-8; --locale runs Wine under that locale, whose ANSI code page it
# takes (de_DE.UTF-8: 1252, ru_RU.UTF-8: 1251).
# --installer-by makes setup.exe with the program named by the environment
# variable (run under Wine with the stub, the product's setup.ini and the
# output) instead of the builder, for packs that the builder refuses to make.
# With --wizard the installer runs without arguments on an X display of the
# case's own, driven by wizard_driver.exe through STEPS; --ppi sets the
# screen's pixels per inch. With QUORVEL_SHOTS set, the driver's screenshot
# steps write NAME.png files there.
# --uninstall packs Uninstall.exe (other cases get none, so that their
# expected files do not follow its bytes; where it is packed, the uninstall
# entry's EstimatedSize is shown as "built") and, after the installation,
# puts a user's file into the program folder and runs the entry's
# QuietUninstallString from a batch file through cmd, as a deployment tool
# would; MODE "round-trip" as it is, "missing-log" without uninstall.dat,
# "planted" with a [Files] entry that climbs out of the program folder,
# "running-mutex" and "running-name" while the product runs, "window"
# without /Q, its window driven through the --wizard steps, "once" as
# "round-trip" without the second installation. The snapshots
# then compare the machine before the installation with it after the
# removal, registry hives included, and a second installation must work.
# Environment (from CMake): QUORVEL_PACK, QUORVEL_STUB (unset: the builder
# finds its own stub and the Uninstall.exe beside it), QUORVEL_INSPECT,
# QUORVEL_HELPER, QUORVEL_PLANTED_DLL, QUORVEL_WIZARD_DRIVER, E2E_WORK,
# QUORVEL_UNINSTALLER, QUORVEL_RUNNING_PRODUCT,
# WINEPREFIX (the pristine prefix is "$WINEPREFIX.template").
set -u
name=$1 fixture=$2 expected=$3
shift 3
reg="" sign=0 plant=0 damage="" wizard="" ppi="" overlays="" languages="" guid_script="" uninstall=""
codepage="" locale="" installer_by=""
copies=() inspections=()
while [ $# -gt 0 ]; do
    case "$1" in
        --wizard) wizard=$2; shift 2 ;;
        --overlay) overlays="$overlays $2"; shift 2 ;;
        --language) languages="$languages $2"; shift 2 ;;
        --ppi) ppi=$2; shift 2 ;;
        --uninstall) uninstall=$2; shift 2 ;;
        --copy) copies+=("$2"); shift 2 ;;
        --inspect) inspections+=("$2"); shift 2 ;;
        --product-guid) guid_script="s/$2/{product GUID}/g"; shift 2 ;;
        --installer-by) installer_by=$2; shift 2 ;;
        --reg) reg=$2; shift 2 ;;
        --sign) sign=1; shift ;;
        --plant-dll) plant=1; shift ;;
        --damage) damage=$2; shift 2 ;;
        --codepage) codepage=$2; shift 2 ;;
        --locale) locale=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
here=$(cd "$(dirname "$0")" && pwd)
work="$E2E_WORK/$name"
product="$work/product"
setup="$work/setup.exe"
prefix="$work/wineprefix"
wine_env="$here/../wine-test-env.sh"

rm -rf "$work"
mkdir -p "$work"
case "$fixture" in
    /*) cp -a "$fixture" "$product" ;;  # a product folder given by its path
    *) cp -a "$here/fixtures/$fixture" "$product" ;;
esac
for overlay in $overlays; do cp -a "$here/fixtures/$overlay/." "$product/"; done
for language in $languages; do cp "$here/../../languages/$language" "$product/"; done
cp "$QUORVEL_HELPER" "$product/DedivOD.exe"
built_files="^$"  # matches no file line
for copy in ${copies[@]+"${copies[@]}"}; do
    built_files="$built_files|\\\\$(basename "${copy#*=}" | sed 's/[.]/[.]/g')"
    mkdir -p "$(dirname "$product/${copy#*=}")"
    variable=${copy%%=*}
    cp "${!variable}" "$product/${copy#*=}" || { echo "--copy $copy failed"; exit 1; }
done
# Checked-out files get the checkout's time: give them fixed ones, so that
# the installed files' times can be expected.
find "$product" -exec touch -h -d "2021-03-04 05:06:07 UTC" {} +
# The uninstall entry's size counts the built files that are installed
# (a packed Uninstall.exe, --copy into files/), whose sizes change with
# every build.
built_size="s/^$//"  # changes nothing
size_of_built='s/("EstimatedSize"( REG_DWORD 4 |=dword:))("[^"]*"|[0-9a-f]{8})$/\1built/'
for copy in ${copies[@]+"${copies[@]}"}; do
    case "${copy#*=}" in files/*) built_size=$size_of_built ;; esac
done
if [ -n "$uninstall" ]; then
    pack_options=(--stub "$QUORVEL_STUB" --uninstaller "$QUORVEL_UNINSTALLER")
    built_size=$size_of_built
elif [ -z "${QUORVEL_STUB:-}" ]; then
    # The builder's own stub and the Uninstall.exe beside it, which changes with every build.
    pack_options=()
    built_files="$built_files|\\\\Uninstall[.]exe"
    built_size=$size_of_built
else
    # A stub with no Uninstall.exe beside it.
    mkdir -p "$work/stub" && cp "$QUORVEL_STUB" "$work/stub/"
    pack_options=(--stub "$work/stub/$(basename "$QUORVEL_STUB")")
fi
[ -n "$codepage" ] && pack_options+=(--codepage "$codepage")
if [ -z "$installer_by" ]; then
    "$QUORVEL_PACK" build "$product" -o "$setup" ${pack_options[@]+"${pack_options[@]}"} >"$work/pack.log" 2>&1 ||
        { cat "$work/pack.log"; echo "quorvel-pack build failed"; exit 1; }
fi

flip_byte() {  # flip_byte FILE OFFSET
    local value
    value=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
    printf "$(printf '\\%03o' $((value ^ 0xFF)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
trailer_number() {  # trailer_number FILE INDEX: the INDEX-th 32-bit number of the trailer
    od -An -tu4 -j $(($(stat -c %s "$1") - 16 + 4 * $2)) -N4 "$1" | tr -d ' '
}
size=$(stat -c %s "$setup")
# Where the pack starts: the stub as built, with the resources the builder wrote.
stub_size=$("$QUORVEL_PACK" list "$setup" | sed -n 's/.*data offset \([0-9]*\),.*/\1/p' | head -1)
case "$damage" in
    "") ;;
    no-trailer) truncate -s -16 "$setup" ;;
    truncated) truncate -s $((stub_size + (size - stub_size) * 3 / 5)) "$setup" ;;
    entry-byte) flip_byte "$setup" $((stub_size + (size - stub_size) / 2)) ;;
    directory-byte) flip_byte "$setup" $((size - 16 - $(trailer_number "$setup" 1) / 2)) ;;
    *) echo "unknown damage $damage" >&2; exit 2 ;;
esac
if [ "$sign" -eq 1 ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/CN=Quorvel e2e test" \
        -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 || { echo "openssl failed"; exit 1; }
    osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Quorvel e2e" \
        -in "$setup" -out "$work/signed.exe" >/dev/null || { echo "osslsigncode failed"; exit 1; }
    mv "$work/signed.exe" "$setup"
    "$QUORVEL_PACK" verify "$setup" || { echo "quorvel-pack verify rejects the signed installer"; exit 1; }
fi
[ "$plant" -eq 1 ] && cp "$QUORVEL_PLANTED_DLL" "$work/version.dll"

"$wine_env" fresh "$prefix" || exit 1
export WINEPREFIX="$prefix"
[ -n "$locale" ] && export LC_ALL="$locale"
[ -n "$reg" ] && cp "$here/fixtures/$reg" "$prefix/drive_c/seed.reg"
xvfb_pid=""
stop_display() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; }
if [ -n "$wizard" ]; then
    # A display of the case's own: focus and windows are per desktop, so
    # wizard cases run in parallel without touching each other.
    display=$((300 + $(printf '%s' "$name" | cksum | cut -d' ' -f1) % 500))
    for attempt in $(seq 40); do
        # A display that another server holds (a case of the same name run
        # from another checkout) would answer xdpyinfo for ours, and vanish
        # with its owner: only a free number is taken, and the answer counts
        # only while our own server still runs.
        if [ -e "/tmp/.X$display-lock" ]; then display=$((display + 1)); continue; fi
        Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
        xvfb_pid=$!
        for i in $(seq 30); do
            xdpyinfo -display ":$display" >/dev/null 2>&1 && kill -0 "$xvfb_pid" 2>/dev/null && break 2
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        stop_display; xvfb_pid=""; display=$((display + 1))
    done
    [ -n "$xvfb_pid" ] || { echo "no X display could be started"; exit 1; }
    export DISPLAY=":$display"
fi
"$wine_env" up >/dev/null || { stop_display; exit 1; }
trap '"$wine_env" down >/dev/null; stop_display; rm -rf "$prefix"' EXIT
if [ -n "$ppi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f \
        </dev/null >/dev/null 2>&1 || { echo "setting LogPixels failed"; exit 1; }
fi
if [ -n "$installer_by" ]; then
    windows_path() { wine winepath -w "$1" 2>/dev/null </dev/null | tr -d '\r'; }
    wine "${!installer_by}" "$(windows_path "$QUORVEL_STUB")" "$(windows_path "$product/setup.ini")" \
        "$(windows_path "$setup")" </dev/null >"$work/pack.log" 2>&1 ||
        { cat "$work/pack.log"; echo "$installer_by failed"; exit 1; }
fi
if [ -n "$reg" ]; then
    wine regedit /S 'C:\seed.reg' </dev/null >/dev/null 2>&1 || { echo "regedit failed"; exit 1; }
fi

# The inspector names the test's folder <Work>: the installer's SetupExeDir.
export QUORVEL_E2E_WORK="$(wine winepath -w "$work" 2>/dev/null </dev/null | tr -d '\r')"
# Times from now on are "during the run" for the inspector (FILETIME, 1 s early).
export QUORVEL_E2E_RUN_START=$((($(date +%s) - 1 + 11644473600) * 10000000))
# The uninstall entries' value NAME that starts Uninstall.exe and ends with
# END, through regedit's export, which is UTF-16 whatever the locale; reg
# query writes the console's OEM code page.
entry_value() {  # entry_value NAME END
    wine regedit /E 'C:\uninstall-key.reg' 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
        </dev/null >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$prefix/drive_c/uninstall-key.reg" 2>/dev/null | tr -d '\r' |
        sed -n "s/^\"$1\"=\"\\(.*\\)\"\$/\\1/p" | sed 's/\\\\/\\/g; s/\\"/"/g' |
        grep -i "uninstall\\.exe\"$2\$" | head -1
    rm -f "$prefix/drive_c/uninstall-key.reg"
}
# The removal: the installation's own QuietUninstallString, a user's file
# in the program folder, and what MODE adds.
run_uninstaller() {
    local command quiet exe holder="" temp
    command=$(entry_value UninstallString "")
    quiet=$(entry_value QuietUninstallString " /Q")
    exe=${command#\"}; exe=${exe%\"}
    program_dir=$(dirname "$(wine winepath -u "$exe" 2>/dev/null </dev/null)")
    echo "a file of the user's" >"$program_dir/notes of mine.txt"
    case "$uninstall" in
        round-trip|window|once) ;;
        missing-log) rm -f "$program_dir/uninstall.dat" ;;
        planted)
            echo victim >"$program_dir/../../victim.txt"
            sed -i 's/^\(F0007 = .*\)\r$/\1\r\nF0008 = ..\\..\\victim.txt\r/' "$program_dir/uninstall.dat" ;;
        running-mutex)
            sed -i 's/^MutexString = .*\r$/MutexString = Quorvel e2e product\r/' "$program_dir/uninstall.dat"
            wine "$QUORVEL_RUNNING_PRODUCT" "Quorvel e2e product" </dev/null >/dev/null 2>&1 &
            holder=$! ;;
        running-name)
            cp "$QUORVEL_RUNNING_PRODUCT" "$work/basic.exe"
            wine "$work/basic.exe" </dev/null >/dev/null 2>&1 &
            holder=$! ;;
        *) echo "unknown uninstall mode $uninstall" >&2; exit 2 ;;
    esac
    [ -n "$holder" ] && sleep 2
    if [ "$uninstall" = window ]; then
        local installed=$status
        drive "$exe"
        uninstall_status=$status status=$installed
    else
        [ -n "$quiet" ] || { echo "FAILED: $name: no QuietUninstallString that starts Uninstall.exe"; exit 1; }
        # The entry's text whole, through cmd as a deployment tool runs it
        # (cmd /c waits for a windowed program and hands on its exit code);
        # by way of the environment, which reaches Wine in Unicode whatever
        # the locale.
        (cd "$work" && QUIET_UNINSTALL="$quiet" timeout 60 wine cmd /c '%QUIET_UNINSTALL%' \
            </dev/null >/dev/null 2>&1)
        uninstall_status=$?
    fi
    [ -n "$holder" ] && { kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; }
    # The uninstaller's copy in %TEMP% goes within 10 s.
    temp=$(wine winepath -u "$(wine "$QUORVEL_INSPECT" folder Temp </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null </dev/null)
    for i in $(seq 100); do
        ls "$temp" | grep -qi '^uninstall-' || break
        sleep 0.1
    done
}
# The inspector's names are in the installer's code page.
in_utf8() {
    if [ -n "$codepage" ]; then iconv -f "CP$codepage" -t UTF-8; else cat; fi
}
# Extraction folders are named by a new GUID on every run.
snapshot() {
    {
        wine "$QUORVEL_INSPECT" snapshot </dev/null 2>/dev/null
        for inspection in ${inspections[@]+"${inspections[@]}"}; do
            # Word splitting on purpose: the inspector's arguments.
            wine "$QUORVEL_INSPECT" $inspection </dev/null 2>/dev/null
        done
    } | tr -d '\r' | in_utf8 | sed -E 's/<Temp>\\\{[0-9A-F-]{36}\}/<Temp>\\{extraction folder}/g' |
        sed -E "s/^(file .*($built_files)) size [0-9]+ fnv [0-9a-f]+/\1 built/" |
        sed -E "$built_size" | sed "$guid_script"
}
snapshot >"$work/before.txt"
# Registry hives as text, for the comparison after a removal.
export_hives() {  # export_hives NAME
    local root
    for root in HKEY_LOCAL_MACHINE HKEY_CURRENT_USER; do
        wine regedit /E "C:\\$1-$root.reg" "$root" </dev/null >/dev/null 2>&1
        # Wine's console programs (reg, winepath) keep their settings under
        # HKCU\Console, its display driver registers under ...\Video once a
        # program starts it, and it keeps its own state under HKCU\Software\Wine:
        # not the uninstaller's doing.
        iconv -f UTF-16LE -t UTF-8 "$prefix/drive_c/$1-$root.reg" 2>/dev/null | tr -d '\r' |
            awk '/^\[/ { skip = index($0, "[HKEY_CURRENT_USER\\Console") == 1 ||
                              index($0, "[HKEY_CURRENT_USER\\Software\\Wine") == 1 ||
                              index($0, "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Video") == 1 } !skip' |
            sed -E "$built_size" | sed "s/^/$root /"
        rm -f "$prefix/drive_c/$1-$root.reg"
    done
}
[ -n "$uninstall" ] && export_hives before >"$work/hives-before.txt"
# drive PROGRAM: the program runs on the case's display, driven by
# wizard_driver.exe through the steps; $status is its exit code.
drive() {
    local shots="$work/shots" shooter
    mkdir -p "$shots"
    # Screenshot requests of the driver: NAME.req -> NAME.png, then the
    # request goes, which lets the driver go on.
    (
        while :; do
            for request in "$shots"/*.req; do
                [ -e "$request" ] || continue
                shot="${QUORVEL_SHOTS:-$shots}/$(basename "$request" .req).png"
                import -window root "$shot" 2>/dev/null
                rm -f "$request"
            done
            sleep 0.1
        done
    ) &
    shooter=$!
    (cd "$work" && timeout 120 wine "$QUORVEL_WIZARD_DRIVER" "$1" "$wizard" "$shots" \
        </dev/null >"$work/driver.log" 2>&1)
    status=$?
    kill "$shooter" 2>/dev/null
    if [ "$status" -eq 100 ] || [ "$status" -eq 124 ]; then
        grep -v '^ok:' "$work/driver.log"
        echo "FAILED: $name: the wizard driver's checks failed (log: $work/driver.log)"
        exit 1
    fi
}
if [ -n "$wizard" ] && [ -z "$uninstall" ]; then
    drive "$setup"
else
    (cd "$work" && timeout 60 wine "$setup" "$@" </dev/null >/dev/null 2>&1)
    status=$?
fi
[ -n "$uninstall" ] && run_uninstaller
snapshot >"$work/after.txt"
{
    echo "exit $status"
    [ -n "$uninstall" ] && echo "uninstall exit $uninstall_status"
    diff "$work/before.txt" "$work/after.txt" | grep '^[<>]'
    # A temporary file of a replacement is never left behind, wherever it was.
    find "$prefix/drive_c" -iname '~qv*.tmp' | sed "s|^$prefix/|left behind: |"
    if [ -n "$uninstall" ]; then
        export_hives after >"$work/hives-after.txt"
        diff "$work/hives-before.txt" "$work/hives-after.txt" | grep '^[<>]' | sed 's/^/registry /'
    fi
    if [ -n "$uninstall" ] && [ "$uninstall" != once ]; then
        (cd "$work" && timeout 60 wine "$setup" "$@" </dev/null >/dev/null 2>&1)
        echo "second install exit $?"
        [ -f "$program_dir/uninstall.dat" ] && echo "second install left uninstall.dat"
    fi
} >"$work/actual.txt"
# "-" as the expected file: the run is for its screenshots only.
if [ "$expected" != "-" ] && ! diff -u "$expected" "$work/actual.txt"; then
    echo "FAILED: $name differs from $(basename "$expected") (actual: $work/actual.txt)"
    exit 1
fi
echo "$name: as expected"
