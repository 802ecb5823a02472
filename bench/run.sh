#!/usr/bin/env bash
# Builds and runs the frame benchmark at 1920x1080 under Xvfb with Mesa's software
# rasteriser (or on the current display with BENCH_DISPLAY=current). With --explain-only,
# how long explaining a pixel takes as a student feels it, at 1080p and 4K.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
if [ "${BENCH_DISPLAY:-}" = current ]; then
  exec build/frame_bench --viewer build/kavelmor "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1
# With --long-use [MINUTES]: an hour (or MINUTES) of a student's use by the monkey, its
# memory read every five minutes; no reading after the first five minutes grows by more
# than a tenth over the first of them.
if [ "${1:-}" = --long-use ]; then
  minutes=${2:-60}
  exec env KAVELMOR_MONKEY_SECONDS=$((minutes * 60)) KAVELMOR_MONKEY_MEMORY_EVERY=300 \
    xvfb-run -a -s "-noreset -screen 0 1920x1200x24" build/tests/monkey_tests --gtest_filter='*RandomActions*'
fi
# Explaining is also measured at scale 2: a screen with room for 3840x2160.
screen=1920x1200x24
for arg in "$@"; do [ "$arg" = --explain-only ] && screen=3840x2400x24; done
exec xvfb-run -a -s "-noreset -screen 0 $screen" build/frame_bench --viewer build/kavelmor "$@"
