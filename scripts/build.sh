#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $VELMORA_BUILD): the
# programs, the tests and the benchmarks. $VELMORA_OBJETIVO builds only that
# target (run-tutor.sh asks for velmora_programas, the four programs and what
# they load).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$here/build}
jobs=${VELMORA_JOBS:-$(nproc)}
source "$here/scripts/compilador.sh"
compilador "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${VELMORA_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
if [ -n "${VELMORA_OBJETIVO:-}" ]; then
  cmake --build "$build" -j "$jobs" --target "$VELMORA_OBJETIVO"
else
  cmake --build "$build" -j "$jobs"
fi
