#!/usr/bin/env bash
# Writes a PNG of every window state into BUILD/screenshots (96 dpi) and BUILD/screenshots/x2
# (scale factor 2), offscreen, and an index.html that shows them side by side.
set -euo pipefail
build="${1:-build}"
out="$build/screenshots"
prog="$build/tests/gui/tst_screenshots"
if [ ! -x "$prog" ]; then
  echo "screenshots: $prog was not built (is Qt 6 installed?)" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out/x2"
export QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=120000
VELKO_SCREENSHOT_DIR="$(cd "$out" && pwd)" "$prog" -silent
VELKO_SCREENSHOT_DIR="$(cd "$out/x2" && pwd)" QT_SCALE_FACTOR=2 "$prog" -silent
{
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Velko screenshots</title>'
  echo '<style>body{font-family:sans-serif;background:#eee}figure{display:inline-block;'
  echo 'vertical-align:top;margin:12px;background:#fff;padding:8px}'
  echo 'figcaption{font-weight:bold;margin-bottom:6px}</style></head><body>'
  echo '<h1>Velko window states</h1><p>Left: 96 dpi. Right: scale factor 2 (shown at half size).</p>'
  while IFS= read -r png; do
    [ -n "$png" ] || continue
    name="${png%.png}"
    echo "<section><h2>$name</h2>"
    echo "<figure><figcaption>96 dpi</figcaption><img src=\"$png\" alt=\"$name\"></figure>"
    echo "<figure><figcaption>scale 2</figcaption><img src=\"x2/$png\" alt=\"$name at scale 2\" style=\"zoom:0.5\"></figure>"
    echo "</section>"
  done < "$out/shots.txt"
  echo '</body></html>'
} > "$out/index.html"
echo "screenshots: $(ls "$out"/*.png | wc -l | tr -d ' ') pictures in $out (index.html)"
