#!/usr/bin/env bash
# Installs what is missing, builds Fendro with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test: unit, interop and window.
set -euo pipefail
cd "$(dirname "$0")"
# ccache hashes paths relative to the checkout, so a fresh clone reuses what an
# earlier one compiled (the CGAL files take minutes each).
export CCACHE_BASEDIR="$PWD"
scripts/install-deps.sh
scripts/configure-test-build.sh
cmake --build build/test -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A window check counts as two processors; with fewer than four cores two
# still run side by side (they mostly wait for the screen), which halves the
# window checks' time on a two-core machine.
jobs=$(nproc)
[ "$jobs" -lt 4 ] && jobs=4
ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
