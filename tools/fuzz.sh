#!/usr/bin/env bash
# The libFuzzer harnesses of tests/fuzz, in a clang build of their own
# (build/fuzz: ASan, UBSan and the fuzzer's coverage in every library).
#
#   tools/fuzz.sh smoke [SECONDS]      build, gather seeds, run every harness SECONDS (default 4) as ctest tests
#   tools/fuzz.sh build [SECONDS]      only the build smoke makes (so a caller can time the two apart)
#   tools/fuzz.sh run NAME [SECONDS] [libFuzzer args...]
#                                      one harness for longer (default 600 s); what it finds stays in
#                                      build/fuzz/fuzz-work/NAME/ (corpus/, crash-*)
#   tools/fuzz.sh list                 the harness names
#
# Without clang the harnesses are skipped (exit 0, with a note). PX_JOBS caps
# the compile jobs; ccache is used when installed. Seeds from ../shared come
# from PX_SHARED_DIR when it is set.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/fuzz"
mode=${1:-smoke}
shift || true

names() { for f in "$here"/tests/fuzz/*.cpp; do basename "$f" .cpp; done; }

if [ "$mode" = list ]; then names; exit 0; fi
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz: clang is not installed; the fuzz harnesses are skipped"
  exit 0
fi

configure_and_build() {
  local build_flags=(-DPX_UNITY="${PX_UNITY:-ON}")
  if command -v ccache >/dev/null; then
    build_flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPX_SANITIZE=ON -DPX_FUZZ=ON -DPX_BUILD_TESTS=OFF -DPX_BUILD_BENCH=OFF \
    -DPX_FUZZ_SMOKE_SECONDS="${smoke_seconds:-4}" "${build_flags[@]}" >/dev/null
  cmake --build "$build" -j "${PX_JOBS:-$(nproc)}" --target fuzzers "$@"
}

# Seeds of one harness into build/fuzz/fuzz-seeds/NAME: the files of
# tests/fuzz/NAME/, the files its corpus.txt globs name (relative to the
# repository root; large files are left out, they only slow the run), and
# what its make_seeds.py writes.
gather() {
  local n=$1 src="$here/tests/fuzz/$1" dst="$build/fuzz-seeds/$1"
  rm -rf "$dst"
  mkdir -p "$dst" "$build/fuzz-work/$n/corpus"
  [ -d "$src" ] || return 0
  shopt -s globstar nullglob
  local f i=0
  for f in "$src"/*; do
    case "$(basename "$f")" in corpus.txt|make_seeds.py) continue ;; esac
    [ -f "$f" ] && cp "$f" "$dst/"
  done
  if [ -f "$src/corpus.txt" ]; then
    while IFS= read -r pattern; do
      [ -z "$pattern" ] && continue
      # The shared folder lies beside the checkout unless PX_SHARED_DIR says where.
      [ -n "${PX_SHARED_DIR:-}" ] && pattern=${pattern/#..\/shared\//$PX_SHARED_DIR/}
      [ "${pattern:0:1}" = / ] || pattern="$here/$pattern"
      for f in $pattern; do
        [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 131072 ] || continue
        i=$((i + 1))
        cp "$f" "$dst/seed$i-$(basename "$f")"
      done
    done <"$src/corpus.txt"
  fi
  [ -f "$src/make_seeds.py" ] && python3 "$src/make_seeds.py" "$dst"
  shopt -u globstar nullglob
}

case "$mode" in
  build)
    smoke_seconds=${1:-4}
    configure_and_build
    ;;
  smoke)
    smoke_seconds=${1:-4}
    configure_and_build
    for n in $(names); do gather "$n"; done
    cd "$build"
    ctest --output-on-failure -j "${PX_FUZZ_JOBS:-${PX_JOBS:-$(nproc)}}" -L fuzz
    ;;
  run)
    n=${1:?harness name}
    seconds=${2:-600}
    shift; shift || true
    configure_and_build
    gather "$n"
    work="$build/fuzz-work/$n"
    cd "$work"
    exec "$build/tests/fuzz/fuzz_$n" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/crash-" "$@" "$work/corpus" "$build/fuzz-seeds/$n"
    ;;
  *)
    echo "usage: tools/fuzz.sh smoke [SECONDS] | build [SECONDS] | run NAME [SECONDS] [libFuzzer args] | list" >&2
    exit 2
    ;;
esac
