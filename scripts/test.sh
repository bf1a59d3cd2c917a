#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless,
# with a private MariaDB server for the ODBC tests).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
# The fuzzers run briefly first, so ctest's summary closes the output.
VELMORA_FUZZ_SECONDS=${VELMORA_FUZZ_SECONDS:-20} "$here/scripts/fuzz.sh"
source "$here/scripts/mariadb-test.sh" start
trap '"$here/scripts/mariadb-test.sh" stop' EXIT
export QT_QPA_PLATFORM=offscreen
build=${VELMORA_BUILD:-$here/build}
(cd "$build" && ctest --output-on-failure -j "${VELMORA_JOBS:-$(nproc)}" --timeout 600)
# Then the readers of files from outside under the sanitizers, on the same
# server (VELMORA_SIN_SANITIZERS=1 leaves them out).
if [ "${VELMORA_SIN_SANITIZERS:-}" != 1 ]; then
  "$here/scripts/sanitizers.sh" --lectores
fi
