#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh            plain optimised build of the programs and the fake peers in build/release
#   scripts/build.sh test       sanitizer build of everything and the tests in build/test
#   scripts/build.sh bench      optimised build with the benchmarks in build/bench
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:-release}"
case "$kind" in
  release) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_BUILD_TESTS=OFF -DVYR_AUTOMATION=OFF -DVYR_BUILD_FAKES=ON) ;;
  test)    args=(-DCMAKE_BUILD_TYPE=Debug -DVYR_SANITIZE=ON -DVYR_BUILD_TESTS=ON -DVYR_AUTOMATION=ON) ;;
  bench)   args=(-DCMAKE_BUILD_TYPE=Release -DVYR_BUILD_TESTS=OFF -DVYR_AUTOMATION=OFF -DVYR_BUILD_BENCH=ON) ;;
  *) echo "usage: $0 [release|test|bench]" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/build/$kind" -G Ninja "${args[@]}" >/dev/null
cmake --build "$root/build/$kind" -j "$(nproc)"
