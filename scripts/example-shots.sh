#!/usr/bin/env bash
# Renders the bundled example and regenerates the example page's pictures
# under examples/: a desktop and a phone screenshot (PNG) and the printed
# page (PDF), with headless Chromium. Needs what the browser test needs
# (scripts/install-deps.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/gcc}
cmake --build "$build" --target transcarta >/dev/null
browser=$(command -v chromium || command -v chromium-browser)
[ -d tests/browser/node_modules/playwright-core ] || (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fixed display date keeps the pictures the same from run to run.
"$build/transcarta/transcarta" '-extra-data={"date":"31-12-2021"}' examples/medeur.json \
  examples/template.html examples/sample.edi > "$work/sample.html" 2>/dev/null
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
"$browser" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync "${sandbox[@]}" --user-data-dir="$work/profile" \
  --no-pdf-header-footer --print-to-pdf=examples/sample.pdf "file://$work/sample.html" 2>/dev/null
# The PDF's creation and change times, same length, so that its bytes (and
# the offsets of its cross-reference table) depend on the page alone.
perl -pi -e 's/\/(CreationDate|ModDate) \(D:\d{14}/\/$1 (D:20211231000000/g' examples/sample.pdf
node tests/browser/shots.mjs "$browser" "$work/sample.html" examples/desktop.png examples/phone.png
ls -l examples/sample.pdf examples/desktop.png examples/phone.png
