#!/usr/bin/env bash
# Installs the Debian packages Fendro needs to build, run and test, and only
# those that are missing. Quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcgal-dev libgmp-dev libmpfr-dev
  libglfw3-dev libepoxy-dev libfreetype-dev libstb-dev libcurl4-openssl-dev libdeflate-dev
  fonts-inter
  xvfb xauth xdotool imagemagick zenity xdg-utils
  python3-ezdxf qpdf poppler-utils librsvg2-bin libxml2-utils zip unzip admesh assimp-utils
  openssl clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Instalando paquetes que faltan: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "Faltan paquetes y no hay sudo: instálalos como root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
