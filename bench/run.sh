#!/usr/bin/env bash
# Builds and runs the frame benchmark at 1920x1080 under Xvfb with Mesa's software
# rasteriser (or on the current display with BENCH_DISPLAY=current).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
if [ "${BENCH_DISPLAY:-}" = current ]; then
  exec build/frame_bench --viewer build/kavelmor "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-noreset -screen 0 1920x1200x24" build/frame_bench --viewer build/kavelmor "$@"
