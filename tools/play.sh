#!/usr/bin/env bash
# Builds the game (optimised) and starts it from the repository root.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPX_SANITIZE=OFF
cmake --build "$here/build/release" -j "$(nproc)" --target gloomtale
cd "$here"
exec "$here/build/release/source/gloomtale" "$@"
