#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) in
# build-fuzz and runs each for its share of a bounded time: scripts/fuzz.sh [seconds, default 60]
#   fuzz_content_loader  content documents (corpus fuzz/corpus/content_loader, from content/)
#   fuzz_console         lines of the console language (corpus fuzz/corpus/console)
# New inputs go to build-fuzz/corpus/<target>; the corpora in the repo are only read. A crash,
# leak or time-out leaves its input in build-fuzz/ (crash-*, leak-*, timeout-*) and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-60}
targets=(content_loader console)
share=$((total / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTR_FUZZ=ON -DTR_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  case $t in
    # Documents up to 1 MB; 5 s for one input catches work that grows faster than the input.
    content_loader) opts=(-max_len=1048576 -timeout=5 -dict=fuzz/content.dict) ;;
    console) opts=(-max_len=16384 -timeout=5 -dict=fuzz/console.dict) ;;
  esac
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  echo "== fuzz_$t for ${share} s =="
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$share" "${opts[@]}" \
    -artifact_prefix="build-fuzz/$t-" -print_final_stats=1 "$work" "fuzz/corpus/$t"
done
