#!/usr/bin/env bash
# Builds the game (optimised), installs it into its game folder and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<USAGE
Usage: tools/play.sh [game options]

Installs the Debian packages the game needs (as root; otherwise prints the
install line), builds the game optimised in build/release, installs it into
its game folder and starts it there. The game folder holds the program, the
assets, mods/ (put your mods here), the mod list and crash reports; a
rebuild replaces the generated assets and the program and keeps the rest
(the demo mod is installed only when the folder has none).

Game options:
  --width=N, --height=N   the size the window opens at, in pixels
  --fullscreen            start in full screen (--windowed: in a window)
  --blit                  draw on the CPU, without OpenGL
  --debug                 a developer start: F2, \` or \\ shows the debugger
                          overlay (console, watch, bitmap log)

Environment:
  PX_PLAY_DIR   the game folder (default: $here/play)
  PX_JOBS       compile jobs (default: every core)

  -h, --help    this text
USAGE
}
case "${1:-}" in
  -h | --help)
    usage
    exit 0
    ;;
esac

dir=${PX_PLAY_DIR:-$here/play}
"$here/tools/deps.sh"
# A unity build unless PX_UNITY says otherwise; a build folder configured
# before keeps its own setting.
unity=()
if [ -n "${PX_UNITY:-}" ]; then
  unity=(-DPX_UNITY="$PX_UNITY")
elif [ ! -f "$here/build/release/CMakeCache.txt" ]; then
  unity=(-DPX_UNITY=ON)
fi
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPX_SANITIZE=OFF \
  ${unity[@]+"${unity[@]}"}
cmake --build "$here/build/release" -j "${PX_JOBS:-$(nproc)}" --target gloomtale game_assets
cmake --install "$here/build/release" --prefix "$dir"
exec "$dir/gloomtale" "$@"
