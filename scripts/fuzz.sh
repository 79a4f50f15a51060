#!/usr/bin/env bash
# Runs every fuzz target (fuzz/*_fuzz.cpp) under libFuzzer for a while from its
# seeds in fuzz/corpus/<target>/. The targets are those of the sanitizer test
# build (build/test, configured as test.sh does: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer, the library with libFuzzer's coverage); this
# builds whatever of them is missing or stale first.
#
#   scripts/fuzz.sh [seconds per target] [target ...]
#   scripts/fuzz.sh --build-only          (builds every target, runs none)
#
# Default: 20 seconds, every target, as many at once as there are cores
# (FUZZ_JOBS sets that). The targets of a format take its dictionary from
# fuzz/dict/ (DXF, OBJ, SVG and XML). New inputs that reach new code go to
# build/fuzz/corpus/<target>/ (not into the checkout); an input that makes a
# target fail is kept as build/fuzz/faults/<target>/crash-… (or leak-, oom-,
# timeout-…), printed with its path and a base64 copy, and the script fails;
# so does a target that does not build. Copy such a file into
# fuzz/corpus/<target>/ with the repair, so the test build replays it from
# then on.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build_only=0
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
seconds="${1:-20}"
shift || true
export CCACHE_BASEDIR="$root"

tests="$root/build/test"
scripts/configure-test-build.sh
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in fuzz/*_fuzz.cpp; do
    name="$(basename "$src" _fuzz.cpp)"
    targets+=("$name")
  done
fi
cmake --build "$tests" --target "${targets[@]/#/fuzz_}"
[ "$build_only" -eq 1 ] && exit 0
# What the runs find and leave is kept apart from the build.
build="$root/build/fuzz"
programs="$tests/fuzz"

run_one() {
  local name="$1" seconds="$2" build="$3" root="$4" programs="$5"
  local scratch="$build/corpus/$name" faults="$build/faults/$name" log="$build/logs/$name.log"
  mkdir -p "$scratch" "$faults" "$(dirname "$log")" "$root/fuzz/corpus/$name"
  # Inputs kept by earlier runs stay; this run's are those newer than the mark.
  local mark="$build/logs/$name.started"
  touch "$mark"
  # The words of the target's format (DXF group codes and entity names, OBJ
  # keywords, SVG and XML tags, attributes and path letters) help the
  # mutations reach past the reader's first checks.
  local dict=()
  case "$name" in
    *dxf*) dict=(-dict="$root/fuzz/dict/dxf.dict") ;;
    *obj*) dict=(-dict="$root/fuzz/dict/obj.dict") ;;
    *svg*|xml_reader) dict=(-dict="$root/fuzz/dict/svg.dict") ;;
  esac
  # The scratch folder comes first: libFuzzer adds what it finds to the first.
  # An input is a hang past 25 s: a reading held by its caps (a DXF at its
  # budget of nested copies, read at several piece sizes) takes some seconds
  # under the sanitizers and the coverage counters.
  if "$programs/fuzz_$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      "${dict[@]}" -print_final_stats=1 -artifact_prefix="$faults/" "$scratch" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') ejecuciones, sin fallos"
  else
    # The report is gathered first and printed at once, so that targets
    # failing side by side do not mix their lines. It holds the input itself,
    # so that the next change can add it to the corpus even when this build
    # folder is gone (a check on a fresh clone).
    local report input size found=0
    report="fuzz $name: FALLO; registro en $log"$'\n'
    report+="$(grep -m3 -E "ERROR|runtime error|SUMMARY" "$log" || tail -n 20 "$log")"$'\n'
    while IFS= read -r input; do
      found=1
      size=$(stat -c %s "$input")
      report+="fuzz $name: entrada $input ($size bytes), en base64:"$'\n'
      if [ "$size" -le 262144 ]; then
        report+="$(base64 -w 76 "$input")"$'\n'
      else
        report+="(demasiado grande para copiarla aquí)"$'\n'
      fi
    done < <(find "$faults" -type f -newer "$mark" | sort)
    [ "$found" -eq 1 ] || report+="fuzz $name: el fallo no dejó ninguna entrada en $faults/"$'\n'
    printf '%s' "$report" >&2
    return 1
  fi
}
export -f run_one

jobs="${FUZZ_JOBS:-$(nproc)}"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build" "$root" "$programs"
