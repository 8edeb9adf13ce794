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

# Varied designs: random coil geometry (height, length, rows, fins, circuits), on-coil air, face
# velocity, refrigerant and condensing temperature on every row; a fixed seed, so runs compare.
awk -v n="$rows" 'BEGIN {
    srand(20);
    split("R12|R123|R1234yf|R1234ze(E)|R125|R1270|R134a|R143a|R152a|R22|R245fa|R290|R32|R404A|R407C|R410A|R507A|R600a|R717", refs, "|");
    print "id,model,air-on,velocity,refrigerant,condensing";
    for (i = 1; i <= n; i++) {
        h = 300 + int(rand() * 1500); l = 500 + int(rand() * 3500);
        r = 1 + int(rand() * 8); f = 6 + int(rand() * 11); c = 1 + int(rand() * (h / 40));
        db = 15 + rand() * 30; wb = db - 3 - rand() * 9;
        printf "%d,%d %d %dr %df %dc,%.1f/%.1f,%.2f,%s,%.1f\n", i, h, l, r, f, c, db, wb,
               1 + rand() * 3.5, refs[1 + int(rand() * 19)], db + 8 + rand() * 17;
    }
}' > "$work/designs.csv"
# One core, then every core (the default): the outputs must be the same bytes.
run_batch() { # label, extra options...
    local label="$1"; shift
    local start end
    start=$(date +%s.%N)
    "$cli" batch "$work/designs.csv" "$@" > "$work/results-$label.csv" || true
    end=$(date +%s.%N)
    total=$(awk 'END { print NR - 1 }' "$work/results-$label.csv")
    failed=$(awk -F, 'NR > 1 && $NF != "" { n++ } END { print n + 0 }' "$work/results-$label.csv")
    awk -v s="$start" -v e="$end" -v n="$rows" -v f="$failed" -v l="$label" 'BEGIN {
        t = e - s; printf "batch %s: %d designs (%d with an error) in %.3f s: %.0f designs/s\n", l, n, f, t, n / t }'
    [ "$total" = "$rows" ] || { echo "expected $rows result rows, got $total" >&2; exit 1; }
}
run_batch "--jobs 1" --jobs 1
mv "$work/results---jobs 1.csv" "$work/results-1.csv"
run_batch "all cores"
cmp -s "$work/results-1.csv" "$work/results-all cores.csv" ||
    { echo "the outputs of --jobs 1 and all cores differ" >&2; exit 1; }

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
