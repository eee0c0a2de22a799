#!/bin/sh
# The Wine environment of the Win32 tests: a private 32-bit prefix under the
# build folder, prepared once (fonts, unmanaged windows for Xvfb, font
# replacements), a pristine copy of it for tests that install things, and a
# persistent wineserver bound to the test display.
#   up | down          start / stop the wineserver of $WINEPREFIX
#   run PROGRAM ARGS   run a program (the CTest emulator; prepares on demand)
#   fresh DIR          DIR becomes a fresh copy of the pristine prefix
set -u
: "${WINEPREFIX:?set WINEPREFIX}"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}" WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="
TEMPLATE="$WINEPREFIX.template"
MARKER=.test-prefix-ready

# Debian's wineserver keeps its socket in $TMPDIR/wine-XXXXXX/server-D-I
# (Wine's own: /tmp/.wine-UID/server-D-I), D and I the prefix's device and
# inode in hex, and leaves that folder behind when it ends: it goes once the
# prefix's server has ended. The wine-XXXXXX folder is every Wine user's.
forget_server_folder() {
    server=$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")") || return 0
    for folder in "${TMPDIR:-/tmp}"/wine-*/"$server" "/tmp/.wine-$(id -u)/$server"; do
        [ -d "$folder" ] && rm -rf "$folder"
    done
    return 0
}

# The pristine prefix is made once and never run afterwards, so copies of it
# are never taken while a wineserver is rewriting its registry files.
make_template() {
    [ -f "$TEMPLATE/$MARKER" ] && return 0
    rm -rf "$TEMPLATE"
    (
        export WINEPREFIX="$TEMPLATE"
        unset DISPLAY
        wineboot -i && wineserver -w && forget_server_folder
    ) </dev/null >/dev/null 2>&1 || { echo "wineboot failed" >&2; return 1; }
    # Wine links the profile's Desktop, Documents, ... to the Unix home:
    # tests must never write there, so they become folders of the prefix.
    find "$TEMPLATE/drive_c/users" -type l | while read -r link; do
        rm "$link" && mkdir "$link"
    done
    # Debian's Wine does not find its own fonts (Tahoma, Marlett) by itself.
    cp /usr/share/wine/fonts/* "$TEMPLATE/drive_c/windows/Fonts/"
    cat > "$TEMPLATE/drive_c/test-settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"

; No menu entries in the Unix desktop for the links that tests make.
[HKEY_CURRENT_USER\Software\Wine\DllOverrides]
"winemenubuilder.exe"=""
REG
    (
        export WINEPREFIX="$TEMPLATE"
        unset DISPLAY
        wine regedit /S 'C:\test-settings.reg' && wineserver -w && forget_server_folder
    ) </dev/null >/dev/null 2>&1 || { echo "prefix settings failed" >&2; return 1; }
    touch "$TEMPLATE/$MARKER"
}

# DIR becomes a copy of the pristine prefix.
copy_template() {
    make_template || return 1
    rm -rf "$1"
    cp -a "$TEMPLATE" "$1"
}

prepare() {
    [ -f "$WINEPREFIX/$MARKER" ] || copy_template "$WINEPREFIX"
}

# The server and the first process's services keep the stdio they inherit:
# on a pipe (ctest, $(...)) the reader would wait for them, forever with -p.
start_server() {
    wineserver -p${1:-} </dev/null >/dev/null 2>&1 || return 1
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

stop_server() {
    wineserver -k 2>/dev/null
    wineserver -w
    forget_server_folder
}

case "${1:-}" in
up)
    stop_server
    prepare || exit 1
    start_server || { echo "wineserver -p failed" >&2; exit 1; }
    echo "wine up: prefix=$WINEPREFIX display=${DISPLAY:-none}" ;;
down)
    stop_server
    echo "wine down" ;;
run)
    shift
    prepare || exit 1
    # Test discovery runs before the wine_up fixture: a short-lived server
    # started here keeps it from waiting on the services' stdio. It exits
    # with 2 when a server already runs, which is fine.
    start_server 30
    exec wine "$@" ;;
fresh)
    copy_template "${2:?usage: $0 fresh DIR}" ;;
*)
    echo "usage: $0 up|down|run PROGRAM [ARGS]|fresh DIR" >&2
    exit 2 ;;
esac
