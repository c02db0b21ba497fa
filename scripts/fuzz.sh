#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer) into build-fuzz/ and runs
# each one for a bounded time from its corpus in fuzz/corpus/. Any crash,
# hang (a single input over 10 s), leak or broken property fails the run and
# leaves the input in build-fuzz/findings/.
#   QZ_FUZZ_SECONDS  seconds per target (default: 60 in all, shared out)
#   scripts/fuzz.sh [target...]   only these (names as in fuzz/targets/)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  -DQZ_FUZZ=ON -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target qz_fuzz_targets -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
seconds="${QZ_FUZZ_SECONDS:-$(( (60 + ${#targets[@]} - 1) / ${#targets[@]} ))}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$dir/findings"
failed=()
for t in "${targets[@]}"; do
  # New inputs go to a working corpus in the build folder; the repository's
  # corpus is only read.
  work="$dir/corpus/$t"
  mkdir -p "$work"
  log="$dir/findings/$t.log"
  echo "fuzz_$t: ${seconds}s"
  if ! "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
         -artifact_prefix="$dir/findings/$t-" "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    failed+=("$t")
    tail -n 40 "$log"
  else
    grep -E "^(stat::number_of_executed_units|Done)" "$log" | tr '\n' ' '
    echo
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz findings in: ${failed[*]} (inputs and logs in $dir/findings/)"
  exit 1
fi
