#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [run|package|test]
#   run  (default) what building the program needs
#   package        also what making the Debian package needs (cpack)
#   test           also the compilers, libraries and tools the tests need
set -euo pipefail
want=(g++ cmake ninja-build pkg-config libre2-dev)
case "${1:-run}" in
  run) ;;
  package) want+=(dpkg-dev file) ;;
  test) want+=(dpkg-dev file lintian man-db clang-format-14 libgtest-dev libgmock-dev libbenchmark-dev clang-14 libc++-14-dev libc++abi-14-dev
               libclang-rt-14-dev python3)
        # The browser test of the example page (tests/browser): Chromium, pdftotext,
        # and node with npm for its test tools; npm only where no npm is installed
        # (a node from elsewhere brings its own).
        want+=(chromium poppler-utils nodejs)
        command -v npm >/dev/null || want+=(npm) ;;
  *) echo "usage: $0 [run|package|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
