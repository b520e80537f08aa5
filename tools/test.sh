#!/usr/bin/env bash
# The test command. Builds and runs the whole suite twice: under AddressSanitizer
# and UBSan with leak detection on (build/test, Debug), and optimised as players
# run it (build/release, RelWithDebInfo, no sanitizers, no benchmarks); then
# gives every fuzz harness a short smoke run over its seeds (tools/fuzz.sh,
# skipped without clang). Starts its own Xvfb when no display is there and uses
# OpenAL Soft's null output. Extra arguments go to both ctest runs (e.g. -R Paths).
# PX_JOBS caps the compile jobs; ccache is used when installed. The builds are
# unity builds (PX_UNITY=OFF turns that off; a build folder configured before
# keeps its own setting unless PX_UNITY is given; see cmake/Targets.cmake).
#
# --quick (first argument) is the daily run: only the optimised build and its
# suite, no sanitizer pass and no fuzzing (tools/test.sh --quick -R Paths).
#
# --stress N (first arguments) is the load run, not part of the test command:
# the optimised build, then its whole-program tests (labels "program" and
# "realtime") N times side by side with a CPU burner at every core, ending
# with each test's passes out of N (tools/stress.py; PX_STRESS_JOBS tests at
# once in each copy; further arguments narrow the list: -R ProgramEditors).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
quick=0
stress=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
elif [ "${1:-}" = "--stress" ]; then
  stress=${2:-}
  [[ "$stress" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/test.sh --stress N [ctest selection]" >&2; exit 2; }
  quick=1
  shift 2
fi
# Each phase's elapsed time, as it ends and once more at the end: CI's log
# shows where the time goes.
phase_start=$SECONDS
phase_times=()
phase_done() {
  local t=$((SECONDS - phase_start))
  phase_times+=("$(printf '%-16s %3d:%02d' "$1" $((t / 60)) $((t % 60)))")
  echo "== time: ${phase_times[-1]}"
  phase_start=$SECONDS
}
phase_summary() {
  [ ${#phase_times[@]} -gt 0 ] || return 0
  echo "== phase times (min:s)"
  printf '  %s\n' "${phase_times[@]}"
  local t=$((SECONDS - run_start))
  printf '  %-16s %3d:%02d\n' total $((t / 60)) $((t % 60))
}
run_start=$SECONDS
trap phase_summary EXIT
"$here/tools/deps.sh"
phase_done "install check"
jobs=${PX_JOBS:-$(nproc)}
build_flags=()
# A unity build unless PX_UNITY says otherwise; a build folder configured
# before keeps its own setting, so a daily run never flips it and rebuilds all.
unity_flag() {
  if [ -n "${PX_UNITY:-}" ]; then
    echo "-DPX_UNITY=$PX_UNITY"
  elif [ ! -f "$1/CMakeCache.txt" ]; then
    echo "-DPX_UNITY=ON"
  fi
}
if command -v ccache >/dev/null; then
  build_flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Benchmarks and demos are built once, in the optimised pass, where they mean something.
if [ "$quick" -eq 0 ]; then
  cmake -S "$here" -B "$here/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPX_SANITIZE=ON \
    -DPX_BUILD_BENCH=OFF -DPX_BUILD_DEMOS=OFF $(unity_flag "$here/build/test") ${build_flags[@]+"${build_flags[@]}"}
fi
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPX_SANITIZE=OFF \
  -DPX_BUILD_BENCH=ON -DPX_BUILD_DEMOS=ON $(unity_flag "$here/build/release") ${build_flags[@]+"${build_flags[@]}"}
phase_done configure
if [ "$quick" -eq 0 ]; then
  cmake --build "$here/build/test" -j "$jobs"
  phase_done "sanitized build"
fi
cmake --build "$here/build/release" -j "$jobs"
phase_done "optimised build"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: by default the server resets when its last client leaves and
    # drops a connection that came in meanwhile (a test's window then finds
    # no display); with many test programs coming and going that happens.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    # A loaded machine may take a while to start it.
    for _ in $(seq 600); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; phase_summary' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
# No modal alert boxes in test runs: they would wait for a click forever.
export PX_HEADLESS=1
export SDL_AUDIODRIVER=dummy
export ALSOFT_DRIVERS=null
# intercept_tls_get_addr=0: this toolchain's leak checker guesses the bounds of
# a library's thread-local block from a header that today's C library no longer
# writes; when such a block happens to sit 16 bytes into a page, the guess is
# garbage and the exit scan crashes in its tracer ("Tracer caught signal 11").
# Those blocks are plain heap chunks, still reached through the thread's own
# table, so no root is lost.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A test program stuck past this prints every stack of it and its children and ends (tests/support/TestMain.cpp).
export PX_TEST_WATCHDOG=${PX_TEST_WATCHDOG:-580}

if [ "$stress" -gt 0 ]; then
  set +e
  python3 "$here/tools/stress.py" "$here/build/release" "$stress" --jobs "${PX_STRESS_JOBS:-1}" "$@"
  code=$?
  phase_done "load run"
  exit $code
fi

# Window tests share one X server: more than eight at once makes them flaky.
ctest_jobs=$(nproc); [ "$ctest_jobs" -gt 8 ] && ctest_jobs=8
failed_builds=()
# The tests labelled "realtime" (real keys against the wall clock) run after
# the rest, three at a time, so the main pass's load does not reach them.
realtime_jobs=3
run_suite() {
  local dir=$1
  shift
  local tmp="$dir/Testing/Temporary" ok=1
  echo "== tests in ${dir#"$here"/}"
  rm -f "$tmp/LastTestsFailed.log" "$tmp/SuiteTests.log" "$tmp/SuiteTestsFailed.log"
  # A failed test gets one more try: the real-time window tests depend on the
  # machine's load. Each pass writes ctest's own logs anew: they are gathered
  # into the suite's, which the failure summary reads.
  local pass
  for pass in "-LE realtime -j $ctest_jobs" "-L realtime -j $realtime_jobs"; do
    # shellcheck disable=SC2086
    (cd "$dir" && ctest --output-on-failure $pass --timeout 600 --repeat until-pass:2 "$@") || ok=0
    [ -f "$tmp/LastTest.log" ] && cat "$tmp/LastTest.log" >>"$tmp/SuiteTests.log"
    [ -f "$tmp/LastTestsFailed.log" ] && cat "$tmp/LastTestsFailed.log" >>"$tmp/SuiteTestsFailed.log"
    rm -f "$tmp/LastTestsFailed.log"
  done
  [ "$ok" -eq 1 ] || failed_builds+=("$dir")
}
if [ "$quick" -eq 0 ]; then
  run_suite "$here/build/test" "$@"
  phase_done "sanitized suite"
fi
run_suite "$here/build/release" "$@"
phase_done "optimised suite"
if [ "$quick" -eq 0 ]; then
  echo "== fuzz smoke runs"
  rm -f "$here/build/fuzz/Testing/Temporary/LastTestsFailed.log"
  if "$here/tools/fuzz.sh" build "${PX_FUZZ_SECONDS:-4}"; then
    phase_done "fuzz build"
    PX_FUZZ_JOBS=$ctest_jobs "$here/tools/fuzz.sh" smoke "${PX_FUZZ_SECONDS:-4}" || failed_builds+=("$here/build/fuzz")
    phase_done "fuzz runs"
  else
    failed_builds+=("$here/build/fuzz")
  fi
fi

# On failure, each failed test's own last lines, then the failed names: the
# tail of the log that CI keeps shows the cause.
if [ ${#failed_builds[@]} -gt 0 ]; then
  for dir in "${failed_builds[@]}"; do
    log="$dir/Testing/Temporary/SuiteTests.log"
    list="$dir/Testing/Temporary/SuiteTestsFailed.log"
    # The fuzz runs are one ctest pass with ctest's own logs.
    [ -f "$log" ] || log="$dir/Testing/Temporary/LastTest.log"
    [ -f "$list" ] || list="$dir/Testing/Temporary/LastTestsFailed.log"
    [ -f "$list" ] || { echo "== ${dir#"$here"/}: failed before any test ran"; continue; }
    while IFS= read -r line; do
      name=${line#*:}
      echo "== last lines of $name (${dir#"$here"/})"
      awk -v name="$name" '
        $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, "Test: ") + 6) == name { on = 1; n = 0; m = 0; dog = 0; next }
        on && /^<end of output>$/ { on = 0 }
        on && /^== watchdog/ { dog = 1 }
        on && dog { stacks[m++] = $0; next }
        on && !/^Output:$/ && !/^-+$/ { buf[n++ % 25] = $0 }
        END { s = n > 25 ? n - 25 : 0; for (i = s; i < n; i++) print buf[i % 25]
              for (i = 0; i < m && i < 1500; i++) if (stacks[i] !~ /^\[New LWP|^\[Thread debugging|^Using host libthread/) print stacks[i] }
      ' "$log"
    done <"$list"
  done
  echo "== failed tests"
  for dir in "${failed_builds[@]}"; do
    list="$dir/Testing/Temporary/SuiteTestsFailed.log"
    [ -f "$list" ] || list="$dir/Testing/Temporary/LastTestsFailed.log"
    [ -f "$list" ] && sed "s|^[0-9]*:|${dir#"$here"/}: |" "$list"
  done
  exit 1
fi
