#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  libminizip-dev zlib1g-dev libtinyxml2-dev libexpat1-dev
  googletest libgtest-dev libgmock-dev nlohmann-json3-dev fonts-liberation
  libboost-dev   # src/model: Boost.Odeint (header-only) integrates the bivalent model
  python3-scipy  # tools/: the independent reference fits behind the fit tests' numbers
  snakemake      # examples/batch/: the batch workflow's test
  poppler-utils  # pdftotext and pdftoppm: the report test reads the PDF it printed
  dpkg-dev fakeroot lintian desktop-file-utils appstream man-db bash-completion  # make package and its checks
  librsvg2-bin   # rsvg-convert: the desktop icon's sizes drawn from its SVG
)
# `install-deps.sh bench`: also the peers `make bench` compares the loading speed with.
if [ "${1:-}" = "bench" ]; then
  packages+=(python3-pandas r-cran-data.table)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
