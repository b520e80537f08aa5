#!/usr/bin/env bash
# Builds the game (optimised) and starts it from the repository root.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPX_SANITIZE=OFF
cmake --build "$here/build/release" -j "${PX_JOBS:-$(nproc)}" --target gloomtale game_assets
# The game's working folder holds the generated assets (and the engine's, linked in).
cd "$here/build/release/game"
exec "$here/build/release/gloomtale" "$@"
