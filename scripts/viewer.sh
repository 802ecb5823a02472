#!/usr/bin/env bash
# Installs what is missing, builds and starts the viewer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
if [ -z "${DISPLAY:-}" ]; then
  echo "kavelmor needs an X display, and DISPLAY is not set." >&2
  echo "Start it from a desktop session, or try it under Xvfb: xvfb-run -a build/kavelmor" >&2
  exit 1
fi
exec build/kavelmor
