# Sourced by the build scripts. The compiler cache they share: paths
# relative to the tree, so checkouts in other folders share it too.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

# compilador BUILD_FOLDER picks clang for a build folder made now, when it
# is installed and CC/CXX name no other. clang compiles these sources in
# about two thirds of GCC's time, the test programs' unoptimised ones in
# near half. A folder keeps the compiler it was made with.
compilador() {
  if [ ! -f "$1/CMakeCache.txt" ] && [ -z "${CC:-}${CXX:-}" ] && command -v clang++ >/dev/null 2>&1; then
    export CC=clang CXX=clang++
  fi
}

# configura_sanitizador SOURCE BUILD FLAGS [cmake arguments]: a build folder
# of the test programs with the sanitizer flags given, at -O1 with asserts
# on (faster to build than -O2, the stacks stay readable) and line tables
# only (-g1: the reports need file and line, not variables).
configura_sanitizador() {
  local fuentes=$1 build=$2 san=$3
  shift 3
  compilador "$build"
  cmake -S "$fuentes" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
    -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" \
    -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF "$@" >/dev/null
}
