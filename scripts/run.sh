#!/usr/bin/env bash
# Starts Velko from the runnable tree of a build folder. Without a display (no X11 or Wayland
# display and no Qt platform chosen) it says so and prints the default design's report from the
# command-line tool instead, so a headless machine still does the main job.
set -euo pipefail
build="${1:-build}"
prog="$build/Orvantis/Coils/Velko"
if [ -x "$prog/velko" ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "$prog/velko" "$@"
  fi
  echo "velko: no display (DISPLAY and WAYLAND_DISPLAY are unset), so here is the default design's report from velko-cli instead:"
else
  echo "velko: the desktop program was not built (Qt 6 missing); here is the default design's report from velko-cli:"
fi
exec "$prog/velko-cli" rate
