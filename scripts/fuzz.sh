#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one briefly over its
# corpus (VELMORA_FUZZ_SECONDS, 20 by default), with its dictionary of tokens
# when fuzz/<name>.dict exists. Skipped without clang.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not installed; skipped"
  exit 0
fi
secs=${VELMORA_FUZZ_SECONDS:-20}
# A main build made with clang holds the targets already; otherwise they
# build in a folder of their own.
principal=${VELMORA_BUILD:-$here/build}
if [ -z "${VELMORA_FUZZ_BUILD:-}" ] && grep -qs '^CMAKE_CXX_COMPILER:FILEPATH=.*clang' "$principal/CMakeCache.txt"; then
  build=$principal
else
  build=${VELMORA_FUZZ_BUILD:-$here/build-fuzz}
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
fi
targets=$(cd "$here/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')
cmake --build "$build" -j "${VELMORA_JOBS:-$(nproc)}" --target $targets
for t in $targets; do
  corpus="$here/fuzz/regresion/${t%_fuzz}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  dict=()
  [ -f "$here/fuzz/${t%_fuzz}.dict" ] && dict=(-dict="$here/fuzz/${t%_fuzz}.dict")
  echo "fuzz: $t for ${secs}s"
  QT_QPA_PLATFORM=offscreen "$build/bin/$t" -max_total_time="$secs" -print_final_stats=0 "${dict[@]}" "$work" \
    >"$work.log" 2>&1 || {
    tail -40 "$work.log"; echo "fuzz: $t found a fault"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "fuzz: done"
