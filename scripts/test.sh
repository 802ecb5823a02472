#!/usr/bin/env bash
# Installs what is missing, builds and runs every test under Xvfb with Mesa's software
# rasteriser: first the normal build, then the build with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/build.sh build
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
xvfb-run -a -s "-noreset -screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j 2
bash scripts/test-sanitizers.sh
