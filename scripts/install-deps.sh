#!/usr/bin/env bash
# Installs, as root on Debian 12, every package the build, the programs and
# the tests need. Packages already present are skipped.
set -euo pipefail

PKGS=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config git
  # the linker the build uses when it is there (several times faster)
  lld
  # clang builds the tree (faster than g++ here) and the fuzzers
  clang libclang-rt-14-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's own texts in Spanish (standard buttons, print and file dialogs)
  qt6-translations-l10n
  # data
  libsqlite3-dev sqlite3 unixodbc unixodbc-dev odbc-mariadb mariadb-server mariadb-client
  # whether the file system under a database is read-only
  libmount-dev
  # the driving-school database (Access files, read only)
  mdbtools-dev
  # compression, pictures, archives
  zlib1g-dev libjpeg62-turbo-dev libzip-dev
  # scanners (SANE, with its test backend) and cameras
  libsane-dev libsane1 qt6-multimedia-dev
  # tests and benchmarks; zip and unzip check the ZIP archives written here
  libgtest-dev libgmock-dev libbenchmark-dev zip unzip
  # printed documents read back (pdftotext, pdftoppm)
  poppler-utils
  # the toolbar and welcome-menu pictures
  oxygen-icon-theme
  # fonts with the widths of the classic Windows fonts, each with a real bold
  fonts-liberation fonts-dejavu-core fonts-dejavu-extra fonts-wine fontconfig
  # the tutor loads fontconfig's configuration while its application starts
  libfontconfig-dev
  # desktop integration
  shared-mime-info desktop-file-utils
  # video playback: Qt Multimedia over GStreamer, with the decoders for AVI
  # and MPEG files; the tools make the players' test clip; the GStreamer
  # headers ask which containers it reads
  qt6-multimedia-dev libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-libav gstreamer1.0-plugins-bad gstreamer1.0-tools
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: nothing to install"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: faltan paquetes (${missing[*]}); ejecute como root" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# A package install may start the system's database server; the tests use
# their own private one.
if command -v systemctl >/dev/null 2>&1; then systemctl stop mariadb >/dev/null 2>&1 || true; fi
echo "install-deps: done"
