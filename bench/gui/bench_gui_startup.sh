#!/usr/bin/env bash
# Cold start of the desktop program to its first painted frame, offscreen: 15 whole processes,
# the median and the range in milliseconds.
set -euo pipefail
build="${1:-build}"
probe="$build/bench/gui/gui_startup_probe"
[ -x "$probe" ] || { echo "gui startup: $probe not built"; exit 0; }
export QT_QPA_PLATFORM=offscreen
times=()
for i in $(seq 15); do
  t0=$(date +%s%N)
  t1=$("$probe")
  times+=($(( (t1 - t0) / 100000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
fmt() { printf '%d.%d' $(( $1 / 10 )) $(( $1 % 10 )); }
echo "cold start to first painted frame: median $(fmt "${sorted[7]}") ms (range $(fmt "${sorted[0]}")-$(fmt "${sorted[14]}") ms, 15 runs)"
