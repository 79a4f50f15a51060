#!/usr/bin/env bash
# Configures the sanitizer test build in build/test, as test.sh and
# scripts/fuzz.sh both use it: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the library with libFuzzer's coverage, so
# that the same build holds the tests and the fuzz targets as libFuzzer
# programs and the check builds the library once.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
build=build/test
# A folder configured earlier with another compiler is made anew: told of a
# new compiler, CMake empties its cache and forgets the other settings given
# on the same line (a first pass without the sanitizers), and none of its
# objects would serve.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
  echo "build/test se hizo con otro compilador: se rehace con clang."
  rm -rf "$build"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFENDRO_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
