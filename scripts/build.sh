#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $VELMORA_BUILD): the
# programs, the tests and the benchmarks. $VELMORA_OBJETIVO builds only that
# target (run-tutor.sh asks for velmora_programas, the four programs and what
# they load).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$here/build}
jobs=${VELMORA_JOBS:-$(nproc)}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths relative to the tree, so checkouts in other folders share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
source "$here/scripts/compilador.sh"
compilador "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${VELMORA_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
if [ -n "${VELMORA_OBJETIVO:-}" ]; then
  cmake --build "$build" -j "$jobs" --target "$VELMORA_OBJETIVO"
else
  cmake --build "$build" -j "$jobs"
fi
