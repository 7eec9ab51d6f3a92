#!/usr/bin/env bash
# Builds everything with address and undefined-behaviour sanitizers and runs the whole test suite.
# Tests that need a display run under Xvfb with software GL.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)
echo "==> configuring build/test (sanitizers on, $jobs jobs)"
# Unoptimised with line tables only: the sanitizers' reports keep their files and lines, and the
# build takes about 60% of the time of -O1 -g (the registration templates dominate it), for about
# a minute more of tests on two cores.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOSTRIK_SANITIZE=ON -DVOSTRIK_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1"
echo "==> building"
cmake --build build/test -j "$jobs"
echo "==> testing"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x800x24" ctest --test-dir build/test --output-on-failure -j "$jobs"
# ctest gives every test a process of its own; each suite also runs whole, in a random order and
# three times over, so that a test leaning on what another left behind fails here. The seed is
# printed: --gtest_shuffle --gtest_repeat=3 --gtest_random_seed=<seed> repeats those orders.
failed=()
for suite in $(find build/test/tests -maxdepth 1 -type f -executable -name 'test_*' | sort); do
  seed=$((RANDOM % 99999 + 1))
  echo "==> $(basename "$suite"), whole and shuffled (seed $seed)"
  (cd build/test && xvfb-run -a -s "-screen 0 1280x800x24" "tests/$(basename "$suite")" \
       --gtest_shuffle --gtest_repeat=3 --gtest_random_seed="$seed" --gtest_brief=1) ||
    failed+=("$(basename "$suite") (seed $seed)")
done
if ((${#failed[@]})); then
  echo "==> failed when run whole and shuffled: ${failed[*]}"
  exit 1
fi
