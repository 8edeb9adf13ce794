#!/usr/bin/env bash
# Runs every benchmark of a build folder: the Google Benchmark programs (bench/<name>/bench_*)
# and the whole-process scripts (bench/<name>/*.sh), which get the build folder as argument.
set -euo pipefail
build="${1:-build}"
root="$(cd "$(dirname "$0")/.." && pwd)"
found=0
for b in "$build"/bench/*/bench_*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
for s in "$root"/bench/*/*.sh; do
  [ -f "$s" ] || continue
  found=1
  echo "== $(basename "$s")"
  bash "$s" "$build"
done
[ "$found" -eq 1 ] || echo "no benchmarks built"
