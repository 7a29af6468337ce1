#!/usr/bin/env bash
# Builds the program and renders the bundled example record to out/example.html.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRANSCARTA_TESTS=OFF -DTRANSCARTA_BENCH=OFF >/dev/null
cmake --build build/release --target transcarta -j "$(nproc 2>/dev/null || echo 2)"
mkdir -p out
build/release/transcarta/transcarta examples/medeur.json examples/template.html examples/sample.edi > out/example.html
echo "wrote out/example.html" >&2
