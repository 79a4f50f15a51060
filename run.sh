#!/usr/bin/env bash
# Installs what is missing, builds Fendro (release) and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
# ccache hashes paths relative to the checkout, so a fresh clone reuses what an
# earlier one compiled (the CGAL files take minutes each).
export CCACHE_BASEDIR="$PWD"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFENDRO_BENCH=OFF -DFENDRO_FUZZ=OFF >/dev/null
cmake --build build/release --target fendro
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay pantalla (DISPLAY vacío). Para probar Fendro sin pantalla: xvfb-run -s '-screen 0 1600x1000x24' ./run.sh" >&2
fi
exec build/release/fendro "$@"
