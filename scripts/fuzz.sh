#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++-14 into build/fuzz and runs one.
# Usage: scripts/fuzz.sh <target> <seconds> [extra libFuzzer flags...]
#   e.g. scripts/fuzz.sh edi_reader_fuzz 600
# The working corpus lives in build/fuzz/corpus/<target> and starts from the
# seeds committed in fuzz/corpus/<target>/; crashes are written to
# build/fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh <target> <seconds>}
seconds=${2:?usage: scripts/fuzz.sh <target> <seconds>}
shift 2
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRANSCARTA_FUZZ=ON -DTRANSCARTA_TESTS=OFF -DTRANSCARTA_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "$target"
seeds=fuzz/corpus/$target
[ -d "$seeds" ] || { echo "no seed folder $seeds" >&2; exit 2; }
corpus=build/fuzz/corpus/$target
crashes=build/fuzz/crashes/$target
mkdir -p "$corpus" "$crashes"
exec "build/fuzz/fuzz/$target" "$corpus" "$seeds" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 "$@"
