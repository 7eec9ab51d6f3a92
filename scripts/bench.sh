#!/usr/bin/env bash
# Builds the benchmark programs (release, in their own build folder) and runs them all, or one
# by name with its arguments: scripts/bench.sh [name [arguments...]], e.g. scripts/bench.sh physics
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh bench
echo "==> configuring build/bench"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSTRIK_TESTS=OFF -DVOSTRIK_BENCH=ON \
      -DVOSTRIK_SANITIZE=OFF -DVOSTRIK_FUZZ=OFF
echo "==> building"
cmake --build build/bench
# Benchmarks that read the compiled content (assets/) run from the build folder.
cd build/bench
if [ $# -gt 0 ]; then
  name=$1
  shift
  exec "bench/bench_$name" "$@"
fi
status=0
for program in bench/bench_*; do
  echo "==> $program"
  "$program" || status=1
done
exit $status
