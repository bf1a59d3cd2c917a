#!/usr/bin/env bash
# Builds the data and package test programs with ThreadSanitizer into
# build-tsan/ (or $VELMORA_TSAN_BUILD) and runs the tests of the work that
# reads a package's table on a thread of its own: the slices of the
# recordset, and the package imports on the embedded engine. Tests that
# start processes are left out: the sanitizer cannot follow Qt's fork.
#   scripts/tsan.sh [gtest arguments]     e.g. --gtest_repeat=20
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_TSAN_BUILD:-$here/build-tsan}
jobs=${VELMORA_JOBS:-4}
source "$here/scripts/compilador.sh"
configura_sanitizador "$here" "$build" "-fsanitize=thread -fno-omit-frame-pointer"
cmake --build "$build" -j "$jobs" --target data_tests package_tests

export TSAN_OPTIONS="halt_on_error=1:exitcode=88:suppressions=$here/scripts/sanitizers/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
./bin/data_tests --gtest_filter='*RecordsetPorTramos*' "$@"
./bin/package_tests --gtest_filter='Motores/*Paquete*.*/SQLite*:IndicesPorPar.*' "$@"
