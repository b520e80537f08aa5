#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UBSan and runs the whole test suite.
# Starts its own Xvfb when no display is there, and uses OpenAL Soft's null output.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$here/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPX_SANITIZE=ON "${launcher[@]}"
# PX_JOBS caps the compile jobs (several builds sharing one machine).
cmake --build "$here/build/test" -j "${PX_JOBS:-$(nproc)}"
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
# No modal alert boxes in test runs: they would wait for a click forever.
export PX_HEADLESS=1
export SDL_AUDIODRIVER=dummy
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$here/build/test"
# Window tests share one X server: more than eight at once makes them flaky.
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
