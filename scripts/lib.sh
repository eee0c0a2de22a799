# Shared by the project's commands (demo, test-all, bench): where the build
# folders are and how each is configured and built. Sourced, not run.
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build"
JOBS=${JOBS:-$(nproc)}
PACK="$BUILD/native/tools/quorvel-pack"
STUB="$BUILD/win32/src/setup-stub.exe"
TOOLCHAIN="$ROOT/cmake/toolchain-i686-w64-mingw32.cmake"

log() { printf '\n== %s\n' "$*"; }

# configure NAME [cmake options]: build/NAME, configured again on every call
# (cheap when nothing changed).
configure() {
    name=$1; shift
    cmake -S "$ROOT" -B "$BUILD/$name" "$@" </dev/null
}

configure_native() { configure native -DCMAKE_BUILD_TYPE=Release; }
configure_asan() { configure asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON; }
configure_fuzz() {
    CC=clang CXX=clang++ configure fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON -DQUORVEL_TESTS=OFF
}
configure_win32() {
    configure win32 -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQUORVEL_PACK="$PACK"
}

# build NAME [targets]: all targets when none are named.
build() {
    name=$1; shift
    if [ $# -eq 0 ]; then
        cmake --build "$BUILD/$name" -j"$JOBS" </dev/null
    else
        cmake --build "$BUILD/$name" -j"$JOBS" --target "$@" </dev/null
    fi
}

# stage_sample_product DIR: examples/sample with the built sample.exe in
# files/, and its licence and readme also at the top, where the wizard
# shows them.
stage_sample_product() {
    rm -rf "$1"
    cp -a "$ROOT/examples/sample" "$1"
    mkdir -p "$1/files"
    cp "$BUILD/win32/examples/sample-app/sample.exe" "$1/files/"
    cp "$1/files/licence.txt" "$1/files/readme.txt" "$1/"
}
