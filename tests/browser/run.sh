#!/usr/bin/env bash
# Renders the bundled sample and a generated 1 MB record with the example page
# and checks them in headless Chromium (check.mjs): print to PDF, phone widths,
# console errors, axe-core.
# Usage: tests/browser/run.sh BUILD_DIR [OUTDIR]
# CHROMIUM names the browser's executable when it is not chromium on the PATH.
# OUTDIR, when given, keeps the PDFs.
# Skipped (exit 0, with a message) when no Chromium, pdftotext or node is
# installed, except on CI, where a missing browser is a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR [OUTDIR]}" && pwd)
browser=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
missing=()
[ -n "$browser" ] && [ -x "$browser" ] || missing+=(chromium)
command -v pdftotext >/dev/null || missing+=(poppler-utils)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ -n "${CI:-}" ]; then
    echo "browser test: missing ${missing[*]} on CI" >&2
    exit 1
  fi
  echo "SKIPPED browser test: ${missing[*]} not installed (scripts/install-deps.sh test installs them)"
  exit 0
fi
if [ ! -d "$here/node_modules/playwright-core" ] || [ ! -d "$here/node_modules/axe-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-$work}
mkdir -p "$out"
bin=$build/transcarta/transcarta
# The sample with the pushback form on, so that print is seen to leave it out.
"$bin" -csrf-token=browser-test "$root/examples/medeur.json" "$root/examples/template.html" \
  "$root/examples/sample.edi" > "$work/sample.html" 2>/dev/null
"$build/tools/gen/edigen" --seed 28 --size 1M --out "$work/generated-1m.edi"
"$bin" "$root/examples/medeur.json" "$root/examples/template.html" "$work/generated-1m.edi" \
  > "$work/generated-1m.html" 2>/dev/null
node "$here/check.mjs" "$browser" "$out" "$work/sample.html" "$work/generated-1m.html"
