#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan, UBSan with float-cast-overflow) and runs each for the
# given number of seconds (default 25) from its seed corpus under fuzz/corpus/. New inputs go to
# a scratch corpus (build/fuzz/corpus/<target>, kept between runs); a crash stops the run with the
# reproducing input saved as build/fuzz/artifacts/<target>/crash-*.
#   scripts/fuzz.sh              # each target 25 s, as CI runs them
#   scripts/fuzz.sh 14400        # each target four hours
#   scripts/fuzz.sh 600 receipts # one target
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
seconds="${1:-25}"
only="${2:-}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for seeds in fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  scratch="build/fuzz/corpus/$name"
  artifacts="build/fuzz/artifacts/$name/"
  mkdir -p "$scratch" "$artifacts"
  echo "fuzz_$name: $seconds s"
  "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts" \
    "$scratch" "$seeds" 2>&1 | grep -E "^(stat::number_of_executed_units|==[0-9]+==|SUMMARY|.*runtime error)" || true
  # libFuzzer writes a crash-/leak-/timeout- file for every failure it finds.
  if compgen -G "$artifacts*" >/dev/null; then
    echo "fuzz_$name found a failure: $(ls "$artifacts")" >&2
    exit 1
  fi
done
