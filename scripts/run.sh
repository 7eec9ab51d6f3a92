#!/usr/bin/env bash
# Builds the game (release) and starts it on its bundled content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
echo "==> configuring build/release"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSTRIK_TESTS=OFF -DVOSTRIK_BENCH=OFF
echo "==> building"
cmake --build build/release --target vostrik
echo "==> starting"
exec build/release/vostrik "$@"
