#!/usr/bin/env bash
# Builds every test program and the four programs with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $VELMORA_ASAN_BUILD) and runs
# every test there, headless, with the private MariaDB server for the ODBC
# tests. Any finding ends the test that made it, so the run fails.
#   scripts/sanitizers.sh            build and run every test
#   scripts/sanitizers.sh -R data    only the tests whose name matches
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_ASAN_BUILD:-$here/build-asan}
jobs=${VELMORA_JOBS:-$(nproc)}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O1 with asserts on: faster to build than -O2 and the stacks stay readable.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" \
  -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

supp=$here/scripts/sanitizers
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:detect_invalid_pointer_pairs=0:exitcode=86${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1:exitcode=87:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

if [ "${VELMORA_SIN_MARIADB:-}" != 1 ]; then
  source "$here/scripts/mariadb-test.sh" start
  trap '"$here/scripts/mariadb-test.sh" stop' EXIT
fi
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 1200 "$@"
