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
# A test that fails is run again, up to five times in all: LeakSanitizer's own tracer can fail at
# a window check's exit while the graphics driver's threads end ("Tracer
# caught signal 11"), after the test itself passed; on some machines that
# happens to a short window check nearly every other run. A fault fails every
# run and so still fails the check, and the failures stay in the log.
ctest --test-dir build/test --output-on-failure -j "$jobs" --repeat until-pass:5 "$@"
