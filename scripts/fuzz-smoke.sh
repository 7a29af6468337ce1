#!/usr/bin/env bash
# Builds every libFuzzer target with clang++-14 and runs each over its seed
# corpus (fuzz/corpus/<target>/) and then for a few more seconds, so that a
# target that no longer builds, or crashes on its seeds, fails the tests.
# Usage: scripts/fuzz-smoke.sh [build dir] [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/fuzz}
seconds=${2:-5}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRANSCARTA_FUZZ=ON -DTRANSCARTA_TESTS=OFF -DTRANSCARTA_BENCH=OFF -DTRANSCARTA_WERROR=ON >/dev/null
cmake --build "$dir" -j "$jobs"
status=0
for src in fuzz/*_fuzz.cc; do
  target=$(basename "$src" .cc)
  seeds=fuzz/corpus/$target
  if [ ! -d "$seeds" ]; then
    echo "FAIL $target: no seed folder $seeds" >&2
    status=1
    continue
  fi
  work=$(mktemp -d)
  if "$dir/fuzz/$target" "$work" "$seeds" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$work/" >"$work.log" 2>&1; then
    echo "ok   $target ($(grep -c . "$work.log") log lines)"
  else
    echo "FAIL $target" >&2
    tail -40 "$work.log" >&2
    status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
