#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb) under the openbox window manager, so
# that what the manager does (maximising, decorations) is seen, without touching the
# display the other tests share.
# Usage: with_window_manager.sh COMMAND [ARGS...]
set -euo pipefail
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'SCRIPT'
set -u
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The manager is up once it has announced itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
KAVELMOR_WINDOW_MANAGER=openbox "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
SCRIPT
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$inner" "$@"
