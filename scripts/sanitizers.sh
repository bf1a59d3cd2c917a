#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer, UndefinedBehaviorSanitizer
# and leak detection into build-asan/ (or $VELMORA_ASAN_BUILD) and runs their
# tests there, headless, with the private MariaDB server for the ODBC tests.
# Any finding ends the test that made it, so the run fails.
#   scripts/sanitizers.sh              build and run every test
#   scripts/sanitizers.sh --lectores   only the programs and tests of the
#                                      readers of files from outside
#   scripts/sanitizers.sh -R data      more arguments go to ctest
# A caller that has started the MariaDB server already (VELMORA_TEST_DSN set)
# lends it; VELMORA_SIN_MARIADB=1 runs without one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_ASAN_BUILD:-$here/build-asan}
jobs=${VELMORA_JOBS:-$(nproc)}

lectores=0
if [ "${1:-}" = --lectores ]; then
  lectores=1
  shift
fi

# The readers of files from outside: whole programs, and the suites of the
# programs that hold other work too (templates and forms; pictures, JPEG,
# book pages and imports; the repair's reader of a damaged database's
# pages, and its watch over the mapping it reads them from, whose bus-error
# handler stands before the sanitizer's own). Names of parameterised suites come after a "/".
# With the files the tests read beside the programs (templates, forms). The
# programs of printing, media and maintenance are built of their readers'
# test files alone (LECTORES in their folders).
programas_lectores=(data_tests runtime_tests package_tests archivo_tests printing_tests media_tests
  maintenance_tests velmora_resources velmora_plantilla_bd velmora_forms_dat velmora_plantilla_paquete)
enteros_lectores='^(data|runtime|package|archivo)_tests$'
suites_printing='(^|/)(CorpusPlantillas|cFEItem|cFormEdit|Importar)\.'
suites_media='(^|/)(DIB|JPEG|PaginaSegura|Importacion|Importar)\.'
suites_maintenance='(^|/)(ArchivoBDPrueba|ArchivoRetenido|MapaVigilado)\.'

source "$here/scripts/compilador.sh"
configura_sanitizador "$here" "$build" "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DVELMORA_PRUEBAS_LECTORES=$([ $lectores = 1 ] && echo ON || echo OFF)
if [ $lectores = 1 ]; then
  cmake --build "$build" -j "$jobs" --target "${programas_lectores[@]}"
else
  cmake --build "$build" -j "$jobs"
fi

supp=$here/scripts/sanitizers
asan="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:detect_invalid_pointer_pairs=0:exitcode=86${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1:exitcode=87:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

if [ "${VELMORA_SIN_MARIADB:-}" != 1 ] && [ -z "${VELMORA_TEST_DSN:-}" ]; then
  source "$here/scripts/mariadb-test.sh" start
  trap '"$here/scripts/mariadb-test.sh" stop' EXIT
fi
export QT_QPA_PLATFORM=offscreen
cd "$build"

# The media back end (GStreamer, PulseAudio, GLib) is built without frame
# pointers: in the programs that load it, allocation stacks are walked in
# full (slower), so that its own leaks are told by their whole stack and
# the suppressions can name the system's frames alone.
multimedia=()
for p in bin/*_tests; do
  if readelf -d "$p" 2>/dev/null | grep -q 'libQt6Multimedia'; then
    multimedia+=("$(basename "$p")")
  fi
done
mm=
if [ ${#multimedia[@]} -gt 0 ]; then
  mm="^($(IFS='|'; echo "${multimedia[*]}"))\$"
fi

fallos=0
# corre [ctest selection...]: the selected tests, in two groups by how their
# program walks its allocation stacks.
corre() {
  if [ -n "$mm" ]; then
    ASAN_OPTIONS="$asan" ctest --output-on-failure -j "$jobs" --timeout 1200 -LE "$mm" "$@" || fallos=1
    ASAN_OPTIONS="$asan:fast_unwind_on_malloc=0" \
      ctest --output-on-failure -j "$jobs" --timeout 1200 -L "$mm" "$@" || fallos=1
  else
    ASAN_OPTIONS="$asan" ctest --output-on-failure -j "$jobs" --timeout 1200 "$@" || fallos=1
  fi
}

if [ $lectores = 1 ]; then
  corre -L "$enteros_lectores" "$@"
  corre -L '^maintenance_tests$' -R "$suites_maintenance" "$@"
  corre -L '^printing_tests$' -R "$suites_printing" "$@"
  # Last: its programs play media, so its summary closes the run.
  corre -L '^media_tests$' -R "$suites_media" "$@"
else
  corre "$@"
fi
exit $fallos
