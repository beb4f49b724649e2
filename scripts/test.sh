#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# the release build, and the debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer (both include a short soak and the saved-keys crash
# test); then the threaded tests under ThreadSanitizer, and every libFuzzer
# target briefly.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
for preset in release asan; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

# ThreadSanitizer on the threaded parts: the game-thread queue and the device
# timers, the SDK stand-ins, the ad manager's reports from SDK threads and its
# next-tier events, the analytics worker, the HTTP worker, and a short soak of
# the whole game (every one of those threads at once). Only the test programs
# that hold them are built. scripts/tsan.supp says what is suppressed and why.
echo "=== tsan build"
tsan_start=$SECONDS
# -O1 -g1: a third less compile time than the preset's -O2 -g, same reports with lines.
cmake --preset tsan -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build --preset tsan -j "$jobs" --target engine_tests platform_tests game_tests cli_tests
echo "=== tsan tests"
threaded='GameThreadQueue|DeviceTimers|FrameOrderTest|SimAdsTest|SimConsentTest|SimVideoAdsTest|SimAnalyticsTest'
threaded+='|NextTierEvent|BoundOperationTest|ManagerTest|InterstitialTest|AppOpenTest|FirebaseSetupTest|HttpTest|HttpClientShutdown'
threaded+='|SoakBinary.AShortSoak'
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build/tsan -j "$jobs" --output-on-failure -R "$threaded"
echo "tsan: $((SECONDS - tsan_start)) s"

# A short run of every libFuzzer target (clang-14, see tests/fuzz/CMakeLists.txt)
# on its seed corpus; new inputs go to a scratch folder, never into the seeds.
# A finding fails the run and is kept in build/fuzz/findings/.
echo "=== fuzz build"
CC=clang-14 CXX=clang++-14 cmake -S tests/fuzz -B build/fuzz -G Ninja -DSANDCREST_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$jobs"
echo "=== fuzz runs"
mkdir -p build/fuzz/findings
for pair in fuzz_json_reader:json fuzz_png:png fuzz_jpeg:jpeg fuzz_cross_promo_descriptor:cross_promo \
            fuzz_scene:scene fuzz_script:script; do
  target="${pair%%:*}"
  scratch="build/fuzz/run/$target"
  rm -rf "$scratch" && mkdir -p "$scratch"
  if ! "build/fuzz/$target" "$scratch" "tests/fuzz/corpus/${pair#*:}" -max_total_time=20 \
       -artifact_prefix=build/fuzz/findings/ >"$scratch.log" 2>&1; then
    cat "$scratch.log"
    echo "fuzz: $target found a fault; the input is in build/fuzz/findings/"
    exit 1
  fi
  echo "$target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$scratch.log" | tail -n 1)"
done
