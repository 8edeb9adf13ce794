#!/usr/bin/env bash
# Whole-process figures of velko-cli: batch throughput on a file of varied designs (reading,
# solving and writing included) and the cold start of a single rating.
#   bench/cli/bench_cli.sh [BUILD_FOLDER] [ROWS]
set -euo pipefail
build="${1:-build}"
rows="${2:-100000}"
cli="$build/Orvantis/Coils/Velko/velko-cli"
[ -x "$cli" ] || { echo "no velko-cli in $build (build the velko-cli target first)" >&2; exit 3; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Varied designs: coil models, on-coil air, face velocity, refrigerant and condensing temperature
# all change from row to row (a deterministic sequence, so runs compare).
awk -v n="$rows" 'BEGIN {
    split("686 1720 3r 8f 9c|686 1720 4r 10f 9c|533 1200 2r 12f 6c|914 2400 4r 8f 12c|762 1800 3r 10f 10c", models, "|");
    split("R22|R134a|R404A|R407C|R410A", refs, "|");
    print "id,model,air-on,velocity,refrigerant,condensing";
    for (i = 1; i <= n; i++) {
        db = 20 + (i * 7) % 25; wb = db - 6 - (i * 3) % 5;
        printf "%d,%s,%d/%d,%.2f,%s,%d\n", i, models[1 + i % 5], db, wb, 1.5 + (i % 13) * 0.2,
               refs[1 + (i * 11) % 5], db + 12 + (i % 9);
    }
}' > "$work/designs.csv"
# Refrigerants missing from the library make their rows report an error; count them.
start=$(date +%s.%N)
"$cli" batch "$work/designs.csv" > "$work/results.csv" || true
end=$(date +%s.%N)
total=$(awk 'END { print NR - 1 }' "$work/results.csv")
failed=$(awk -F, 'NR > 1 && $NF != "" { n++ } END { print n + 0 }' "$work/results.csv")
awk -v s="$start" -v e="$end" -v n="$rows" -v f="$failed" 'BEGIN {
    t = e - s; printf "batch: %d designs (%d with an error) in %.3f s: %.0f designs/s\n", n, f, t, n / t }'
[ "$total" = "$rows" ] || { echo "expected $rows result rows, got $total" >&2; exit 1; }

# Sizing rows cost a search each (up to 53 ratings): a smaller file of face-area sizings.
sizes=$(( rows / 10 ))
awk -v n="$sizes" 'BEGIN { print "id,duty,air-on";
    for (i = 1; i <= n; i++) printf "%d,%d,%d/%d\n", i, 10 + i % 90, 25 + i % 15, 18 + i % 5 }' \
    > "$work/sizes.csv"
start=$(date +%s.%N)
"$cli" batch "$work/sizes.csv" > "$work/sized.csv" || true
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$sizes" 'BEGIN {
    t = e - s; printf "batch sizing (face area): %d designs in %.3f s: %.0f designs/s\n", n, t, n / t }'

# Cold start: the default design, process start to exit, best of 20.
best=""
for _ in $(seq 20); do
    s=$(date +%s%N)
    "$cli" rate > /dev/null
    e=$(date +%s%N)
    ms=$(( (e - s) / 1000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
awk -v us="$best" 'BEGIN { printf "rate cold start: %.2f ms (best of 20)\n", us / 1000 }'
