#!/usr/bin/env bash
# Starts Velmora Tutor on a private virtual X display with a window manager,
# for trying it by keyboard as a teacher would (xdotool) and taking pictures
# of the screen (import). Development aid; installs its tools when missing.
#   scripts/prueba-x.sh            start display, window manager and program
#                                  ($VELMORA_PROGRAMA: another of the four)
#   scripts/prueba-x.sh foto F.png picture of the whole screen
#   scripts/prueba-x.sh teclas K…  keys for xdotool ("Down", "Return", "ctrl+w"…)
#   scripts/prueba-x.sh escribe T  types a text
#   scripts/prueba-x.sh fin        stops what "start" started
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
pantalla=${VELMORA_PANTALLA:-:57}
estado=${TMPDIR:-/tmp}/velmora-prueba-x${pantalla#:}
export DISPLAY=$pantalla

herramientas() {
  local falta=()
  for p in xvfb openbox xdotool imagemagick x11-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || falta+=("$p")
  done
  [ ${#falta[@]} -eq 0 ] && return
  if [ "$(id -u)" -ne 0 ]; then echo "prueba-x: faltan ${falta[*]}; ejecute como root" >&2; exit 1; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${falta[@]}" >/dev/null
}

case "${1:-inicio}" in
  inicio)
    herramientas
    mkdir -p "$estado"
    datos=${VELMORA_DATOS:-$estado/datos}
    mkdir -p "$datos"
    Xvfb "$pantalla" -screen 0 1280x900x24 >"$estado/xvfb.log" 2>&1 & echo $! >"$estado/xvfb.pid"
    sleep 1
    openbox >"$estado/openbox.log" 2>&1 & echo $! >"$estado/openbox.pid"
    sleep 1
    VELMORA_DATOS="$datos" "${VELMORA_BUILD:-$here/build}/bin/${VELMORA_PROGRAMA:-velmora-tutor}" \
      >"$estado/tutor.log" 2>&1 &
    echo $! >"$estado/tutor.pid"
    echo "prueba-x: pantalla $pantalla, datos en $datos"
    ;;
  foto) import -window root "${2:-pantalla.png}" ;;
  teclas) shift; xdotool key --delay 150 "$@" ;;
  escribe) shift; xdotool type --delay 60 "$*" ;;
  fin)
    for p in tutor openbox xvfb; do
      [ -f "$estado/$p.pid" ] && kill "$(cat "$estado/$p.pid")" 2>/dev/null || true
      rm -f "$estado/$p.pid"
    done
    ;;
  *) sed -n '2,10p' "$0"; exit 2 ;;
esac
