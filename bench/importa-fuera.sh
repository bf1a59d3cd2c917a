#!/usr/bin/env bash
# The import of a whole-bank package timed from outside: each round starts
# the program's import (importa_fuera programa: the import window's importer
# on a data folder's database) and the bare floor (importa_fuera suelo: the
# container unpacked, the package database checked, ATTACH and INSERT ...
# SELECT with the identities joined) as processes of their own, back to
# back in alternating order, each on a fresh copy of an empty database.
# Prints per size the medians, the median of the per-round ratios and the
# growth of each side from the bank ten times smaller to the whole one, and
# each side's peak memory (the largest resident set of its process, as the
# kernel counts it: mapped files read included), median over the rounds,
# held to twice the floor's plus 50 MB.
#
#   bench/importa-fuera.sh [rounds]      (default 7)
#   VELMORA_BUILD       the build folder (default build/)
#   VELMORA_FUERA_DIR   where the banks are kept between runs (default /tmp/velmora-importa-fuera)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$here/build}
bin=$build/bin/importa_fuera
dir=${VELMORA_FUERA_DIR:-/tmp/velmora-importa-fuera}
rondas=${1:-7}
[ -x "$bin" ] || { echo "falta $bin: cmake --build $build --target importa_fuera" >&2; exit 1; }
# Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb and DISPLAY for a display of its own).
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

ahora() { date +%s.%N; }

# One import into a fresh data folder; prints its seconds and its peak
# memory in kB.
una() {
  local lado=$1 banco=$2 datos=$dir/datos-$1
  rm -rf "$datos"
  mkdir -p "$datos/Imagenes" "$datos/Videos" "$datos/Plantillas"
  cp "$banco/vacia.mdb" "$datos/BD.mdb"
  sync -f "$datos/BD.mdb"
  local t0 t1
  t0=$(ahora)
  /usr/bin/time -f '%M' -o "$dir/pico-$lado" "$bin" "$lado" "$datos" "$banco/banco.pkg" >/dev/null
  t1=$(ahora)
  echo "$(echo "$t1 - $t0" | bc -l) $(tail -n1 "$dir/pico-$lado")"
}

mediana() { sort -g | awk '{v[NR]=$1} END {print (NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2)}'; }

declare -A med
for divisor in 10 1; do
  banco=$dir/banco-$divisor
  if [ ! -f "$banco/banco.pkg" ]; then
    echo "preparando el banco (divisor $divisor) en $banco" >&2
    "$bin" prepara "$banco" "$divisor" >&2
  fi
  ps=() ss=() rs=() mps=() mss=()
  for ((r = 0; r < rondas; r++)); do
    if ((r % 2)); then
      read -r s ms < <(una suelo "$banco"); read -r p mp < <(una programa "$banco")
    else
      read -r p mp < <(una programa "$banco"); read -r s ms < <(una suelo "$banco")
    fi
    ps+=("$p") ss+=("$s") rs+=("$(echo "$p / $s" | bc -l)") mps+=("$mp") mss+=("$ms")
  done
  mp=$(printf '%s\n' "${ps[@]}" | mediana)
  ms=$(printf '%s\n' "${ss[@]}" | mediana)
  mr=$(printf '%s\n' "${rs[@]}" | mediana)
  lo=$(printf '%s\n' "${rs[@]}" | sort -g | head -1)
  hi=$(printf '%s\n' "${rs[@]}" | sort -g | tail -1)
  med[p$divisor]=$mp med[s$divisor]=$ms
  printf 'importar %6d preguntas: %d rondas, programa %7.0f ms, suelo %7.0f ms, razon %.2fx (%.2f - %.2f), objetivo <=2.0x\n' \
    $((100000 / divisor)) "$rondas" "$(echo "$mp * 1000" | bc -l)" "$(echo "$ms * 1000" | bc -l)" "$mr" "$lo" "$hi"
  pp=$(printf '%s\n' "${mps[@]}" | mediana)
  ps_=$(printf '%s\n' "${mss[@]}" | mediana)
  ppmax=$(printf '%s\n' "${mps[@]}" | sort -g | tail -1)
  objetivo=$(echo "2 * $ps_ + 51200" | bc -l)
  printf '  memoria pico: programa %.1f MB (max %.1f), suelo %.1f MB, objetivo <=%.1f MB%s\n' \
    "$(echo "$pp / 1024" | bc -l)" "$(echo "$ppmax / 1024" | bc -l)" "$(echo "$ps_ / 1024" | bc -l)" \
    "$(echo "$objetivo / 1024" | bc -l)" "$( (($(echo "$pp <= $objetivo" | bc -l))) || echo ' NO')"
done
cp=$(echo "${med[p1]} / ${med[p10]}" | bc -l)
cs=$(echo "${med[s1]} / ${med[s10]}" | bc -l)
printf 'crecimiento para 10x datos: programa %.2fx, suelo %.2fx, razon %.2f, objetivo <=1.2\n' "$cp" "$cs" "$(echo "$cp / $cs" | bc -l)"
echo "carga: $(uptime | sed 's/.*load average/load average/')"
