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
build=${VELMORA_FUZZ_BUILD:-$here/build-fuzz}
secs=${VELMORA_FUZZ_SECONDS:-20}
# -O1 and line tables only: the build costs less, and a finding's stack still
# names file and line.
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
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
