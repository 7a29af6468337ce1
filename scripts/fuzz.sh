#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++-14 into build/fuzz and runs one.
# Usage: scripts/fuzz.sh <target> <seconds> [extra libFuzzer flags...]
#   e.g. scripts/fuzz.sh edi_reader_fuzz 600
# The corpus lives in build/fuzz/corpus/<target>, seeded from examples/ and the
# test fixtures; crashes are written to build/fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh <target> <seconds>}
seconds=${2:?usage: scripts/fuzz.sh <target> <seconds>}
shift 2
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRANSCARTA_FUZZ=ON -DTRANSCARTA_TESTS=OFF -DTRANSCARTA_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "$target"
corpus=build/fuzz/corpus/$target
crashes=build/fuzz/crashes/$target
mkdir -p "$corpus" "$crashes"
# Seeds: interchanges for the reader, structure descriptions for the loader.
# The reader target takes two control bytes before the interchange.
case $target in
  edi_reader_fuzz)
    for f in examples/*.edi edi/testdata/* structure/testdata/*.edi; do
      [ -f "$f" ] || continue
      seed=$corpus/seed-$(basename "$f")
      [ -f "$seed" ] || { printf '\x00\x55'; head -c 16384 "$f"; } > "$seed"
    done ;;
  run_fuzz)
    for f in examples/*.edi tests/cases/*/input.edi; do
      [ -f "$f" ] || continue
      seed=$corpus/seed-$(basename "$(dirname "$f")")-$(basename "$f")
      [ -f "$seed" ] || head -c 65536 "$f" > "$seed"
    done ;;
  structure_fuzz)
    for f in examples/*.json structure/testdata/*.json; do
      [ -f "$f" ] || continue
      cp -n "$f" "$corpus/seed-$(basename "$f")"
    done ;;
esac
exec "build/fuzz/fuzz/$target" "$corpus" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 "$@"
