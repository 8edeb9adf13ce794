#!/usr/bin/env bash
# Starts Velko from the runnable tree of a build folder: the desktop program when it was built,
# otherwise the command-line tool on the first-run defaults.
set -euo pipefail
build="${1:-build}"
prog="$build/Orvantis/Coils/Velko"
if [ -x "$prog/velko" ]; then
  exec "$prog/velko"
fi
exec "$prog/velko-cli" rate
