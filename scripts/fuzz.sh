#!/usr/bin/env bash
# Builds the content loader's fuzzer with clang (libFuzzer with the address and undefined-
# behaviour sanitizers) in build-fuzz, and runs it for a bounded time on a copy of the seed corpus
# (every JSON file under content/ and fuzz/seeds/): scripts/fuzz.sh [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTR_FUZZ=ON -DTR_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_content_loader

corpus=build-fuzz/corpus/content_loader
rm -rf "$corpus"
mkdir -p "$corpus"
find content fuzz/seeds -name '*.json' -print0 | while IFS= read -r -d '' f; do
  cp "$f" "$corpus/$(echo "$f" | tr '/' '_')"
done

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-fuzz/fuzz/fuzz_content_loader -max_total_time="$seconds" -timeout=10 \
  -dict=fuzz/content.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 "$corpus"
