#!/usr/bin/env bash
# Parses every source alone with clang, builds everything with address and undefined-behaviour
# sanitizers and runs the whole test suite, then builds the fuzz targets with clang and runs each a
# few seconds from its seed files. Tests that need a display run under Xvfb with software GL. Each
# phase prints its wall time as it ends; docs/build.md keeps the figures on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
phase_started=$started
# Ends a phase: its name, its wall time and the time so far.
phase_done() {
  local now
  now=$(date +%s)
  echo "==> $1: $((now - phase_started)) s (all: $((now - started)) s)"
  phase_started=$now
}

bash scripts/deps.sh test
phase_done "packages"

jobs=$(nproc)
echo "==> configuring build/test (sanitizers on, $jobs jobs)"
# Unoptimised with line tables only: the sanitizers' reports keep their files and lines, and the
# build takes about 60% of the time of -O1 -g (the registration templates dominate it). Unity
# sources of up to 16 files: what a folder's files share is parsed and emitted once per batch, not
# once per file (about a third of the compile time); files keep their helpers' names apart.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOSTRIK_SANITIZE=ON -DVOSTRIK_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
phase_done "configure"

# The unity batches can hide a file that builds only beside the others of its batch (one using
# another's file-local name, or a header another one included); the default build and the fuzz
# build compile each file alone, and the fuzz build with clang, which refuses some code g++
# takes. So every source is parsed on its own with clang, with its target's flags from the
# configured build/test (no code generated; docs/build.md gives its time on two cores).
echo "==> each source alone, with clang"
python3 scripts/each_alone.py build/test --compiler clang++ --jobs "$jobs"
phase_done "each source alone"

echo "==> building"
# A line a minute, so that a long compile is not taken for a hang.
(while sleep 60; do echo "==> building: $(($(date +%s) - phase_started)) s so far"; done) &
ticker=$!
trap 'kill $ticker 2>/dev/null || true' EXIT
cmake --build build/test -j "$jobs"
kill $ticker 2>/dev/null || true
phase_done "build"

# The leak checker's walk of the dynamic TLS blocks of GL drivers loaded at run time can crash it
# ("Tracer caught signal 11") on some builds; those blocks hold only the drivers' own memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
screen="-screen 0 1280x800x24"

echo "==> testing: every test in a process of its own"
xvfb-run -a -s "$screen" ctest --test-dir build/test --output-on-failure -j "$jobs"
phase_done "ctest"

# Each suite also runs whole, in a random order, so that a test leaning on what another left
# behind fails here: once in CI, three times over in a local run. The seed is printed:
# --gtest_shuffle --gtest_repeat=N --gtest_random_seed=<seed> repeats those orders. The suites run
# side by side, $jobs at a time, on one display; each one's output is shown when it fails.
repeat=3
[ "${CI:-}" = "true" ] && repeat=1
echo "==> testing: each suite whole and shuffled, $repeat time(s) over"
mkdir -p build/test/shuffled
rm -f build/test/shuffled/*
# Largest first, so that the long game suites do not start last.
suites=$(cd build/test/tests && ls -S $(find . -maxdepth 1 -type f -executable -name 'test_*' -printf '%f\n'))
for suite in $suites; do echo "$suite $((RANDOM % 99999 + 1))"; done >build/test/shuffled/plan
xvfb-run -a -s "$screen" bash -c '
  cd build/test
  while read -r suite seed; do
    (if "tests/$suite" --gtest_shuffle --gtest_repeat='"$repeat"' --gtest_random_seed="$seed" \
          --gtest_brief=1 >"shuffled/$suite.log" 2>&1; then
       echo "==> $suite whole and shuffled (seed $seed): passed"
     else
       cat "shuffled/$suite.log"
       echo "==> $suite whole and shuffled (seed $seed): FAILED"
       echo "$suite (seed $seed)" >>shuffled/failed
     fi) &
    while (($(jobs -rp | wc -l) >= '"$jobs"')); do wait -n || true; done
  done <shuffled/plan
  wait'
phase_done "shuffled suites"

# The fuzz targets built with clang and libFuzzer, as the README builds them but in a folder of
# their own, unoptimised and in unity sources (the pass above has compiled every file alone), then
# each run for a few seconds from its seed files: every seed, then mutations of them with a fixed
# seed. New inputs and crash files stay in build/test-fuzz/runs.
fuzz_targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
echo "==> configuring build/test-fuzz (clang, libFuzzer)"
CC=clang CXX=clang++ cmake -S . -B build/test-fuzz -G Ninja -DVOSTRIK_FUZZ=ON -DVOSTRIK_TESTS=OFF \
      -DVOSTRIK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
      -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
(while sleep 60; do echo "==> building the fuzz targets: $(($(date +%s) - phase_started)) s so far"; done) &
ticker=$!
# shellcheck disable=SC2086
cmake --build build/test-fuzz -j "$jobs" --target $fuzz_targets
kill $ticker 2>/dev/null || true
phase_done "fuzz build"

fuzz_seconds=5
echo "==> fuzzing: each target $fuzz_seconds s from its seed files"
root=$PWD
runs=$root/build/test-fuzz/runs
rm -rf "$runs"
mkdir -p "$runs"
for target in $fuzz_targets; do
  seeds=${target#fuzz_}
  seeds=$root/fuzz/corpus/${seeds%_parser}
  mkdir -p "$runs/$target/new"
  # The data and scene targets read the compiled content of the build folder; libvorbisfile keeps
  # a few bytes of some streams it refuses (fuzz/lsan.supp).
  folder=$root
  lsan=$LSAN_OPTIONS
  extra=()
  case "$target" in
    fuzz_data | fuzz_scenes) folder=$root/build/test-fuzz ;;
    fuzz_vorbis)
      lsan=suppressions=$root/fuzz/lsan.supp:print_suppressions=0
      extra=(-max_len=16384)
      ;;
  esac
  (cd "$folder"
   if LSAN_OPTIONS=$lsan "$root/build/test-fuzz/fuzz/$target" "$runs/$target/new" "$seeds" -seed=1 \
        -max_total_time=$fuzz_seconds -artifact_prefix="$runs/$target/" "${extra[@]}" \
        >"$runs/$target.log" 2>&1; then
     echo "==> $target: passed ($(grep -o 'Done [0-9]* runs' "$runs/$target.log" | tail -1))"
   else
     cat "$runs/$target.log"
     echo "==> $target: FAILED (its inputs: $runs/$target/)"
     echo "$target" >>"$runs/failed"
   fi) &
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
done
wait
phase_done "fuzzing"

if [ -s build/test/shuffled/failed ]; then
  echo "==> failed when run whole and shuffled: $(tr '\n' ' ' <build/test/shuffled/failed)"
  exit 1
fi
if [ -s "$runs/failed" ]; then
  echo "==> fuzz targets that failed on their seeds: $(tr '\n' ' ' <"$runs/failed")"
  exit 1
fi
echo "==> all tests passed in $(($(date +%s) - started)) s"
