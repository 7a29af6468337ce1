#!/usr/bin/env bash
# Builds the program with g++ (also as the profile-optimized Release build),
# clang and clang against libc++, warnings as errors, and runs every test on
# each of those builds and under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the threaded tests under
# ThreadSanitizer; builds every libFuzzer target
# and runs each over its seeds; checks that the install rules and the Debian
# package work, and that lintian reports nothing on the package; checks the
# example page in headless Chromium (tests/browser).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc 2>/dev/null || echo 2)
common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRANSCARTA_WERROR=ON)

build() { # dir, cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" "${common[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
runtests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

# Every source in the project's style (.clang-format).
git ls-files '*.cc' '*.h' | xargs clang-format-14 --dry-run --Werror
build build/gcc -DCMAKE_CXX_COMPILER=g++
runtests build/gcc
# The example page in headless Chromium: print, phone widths, accessibility.
bash tests/browser/run.sh build/gcc
# The build users install: Release, with the profile-guided optimization.
build build/release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release
runtests build/release
build build/clang -DCMAKE_CXX_COMPILER=clang++-14
runtests build/clang
build build/libcxx -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS=-stdlib=libc++
runtests build/libcxx
build build/asan -DCMAKE_CXX_COMPILER=g++ -DTRANSCARTA_SANITIZE=ON -DTRANSCARTA_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 runtests build/asan
# ThreadSanitizer: only what the threaded tests (tsan.*) need is built.
cmake -S . -B build/tsan "${common[@]}" -DCMAKE_CXX_COMPILER=clang++-14 -DTRANSCARTA_TSAN=ON -DTRANSCARTA_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target util_tests edi_tests htmltemplate_tests transcarta_core_tests document_tests \
  platform_tests transcarta edigen
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -R '^tsan\.' --output-on-failure -j "$jobs"
bash scripts/fuzz-smoke.sh build/fuzz 5
prefix=$(mktemp -d)
cmake --install build/release --prefix "$prefix" >/dev/null
test -x "$prefix/bin/transcarta" && test -x "$prefix/bin/transcarta-check"
test -f "$prefix/share/man/man1/transcarta.1.gz" && test -f "$prefix/share/doc/transcarta/examples/sample.edi"
(cd build/release && cpack >/dev/null)
# The package as Debian's lintian sees it: no error, no warning.
lintian --fail-on error,warning build/release/transcarta_*_amd64.deb
rm -rf "$prefix"
echo "all tests passed"
