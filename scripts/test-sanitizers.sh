#!/usr/bin/env bash
# Builds with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there under Xvfb with Mesa's software rasteriser.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build-asan -DKAVELMOR_SANITIZE=ON
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# Mesa unloads its driver when the last context goes, and a leak report from an
# unloaded library names no module; keeping the driver loaded lets the suppressions
# name it. ASan then no longer comes first in the library list, which is harmless here.
driver=$(ls /usr/lib/*/dri/swrast_dri.so | head -n 1)
export LD_PRELOAD=$driver
# Freed memory waits in a quarantine before reuse; at the default 256 MB the tests that
# read the memory held over repeated work (explaining a pixel again and again) would see
# the quarantine fill, not a leak. 16 MB still catches a use just after a free.
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=0:quarantine_size_mb=16
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
xvfb-run -a -s "-noreset -screen 0 1920x1080x24" ctest --test-dir build-asan --output-on-failure -j 2
