#!/usr/bin/env bash
# Renders an interchange with transcarta and, on the same Document, with the
# reference engine (goref), and compares the pages byte for byte.
# Usage: tools/goref/compare.sh TRANSCARTA MEDEUR.json TEMPLATE INTERCHANGE [options...]
set -euo pipefail
bin=$1 medeur=$2 tmpl=$3 edi=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$here" && GOFLAGS=-mod=mod GOPROXY=off GOTOOLCHAIN=local go build -o "$work/goref" .)
"$bin" "$@" "$medeur" "$here/dump.tmpl" "$edi" 2>/dev/null | sed -e 's#^<script>##' -e 's#</script>$##' > "$work/doc.json"
"$bin" "$@" "$medeur" "$tmpl" "$edi" > "$work/ours.html" 2>/dev/null
"$work/goref" "$tmpl" "$work/doc.json" > "$work/ref.html"
if cmp -s "$work/ours.html" "$work/ref.html"; then
  echo "same ($(wc -c < "$work/ours.html") bytes)"
else
  diff "$work/ref.html" "$work/ours.html" | head -40
  exit 1
fi
