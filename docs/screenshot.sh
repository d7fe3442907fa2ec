#!/usr/bin/env bash
# Takes docs/window.png: the window with its log page after converting the
# example, and docs/window-run.png: the window during a run over a folder of
# 2,000 drawings, its progress bar in the status bar; under Wine and Xvfb (a
# Wine virtual desktop draws the title bar).
#   docs/screenshot.sh WINDOWS_BUILD_DIR   (run under xvfb-run, WINEPREFIX set)
set -euo pipefail
WINE64=${WINE64:-wine}
WINESERVER64=${WINESERVER64:-$(command -v wineserver || echo /usr/lib/wine/wineserver)}
wine() { "$WINE64" "$@"; }
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WIN=$(cd "$1" && pwd)
WORK=/tmp/orvantis-demo  # a short path for the picture
rm -rf "$WORK" && mkdir -p "$WORK/図面/出力"
cp "$WIN/orvantis.exe" "$WIN/orvantis_probe.exe" "$WORK/"
cp "$ROOT/examples/sample.jww" "$WORK/図面/平面図.jww"
cp "$ROOT/examples/sample.jww" "$WORK/図面/立面図.jww"
cd "$WORK"
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n' | tr a-f A-F; }
out="Z:${WORK//\//\\}\\図面\\出力\\"
printf '40\r\n40\r\n560\r\n520\r\n0\r\n0\r\n0\r\n1\r\n0\r\n%s\r\n\r\n\r\n1\r\nWindows\r\n' "$(hex "$out")" > orvantis.dat
wine explorer /desktop=Orvantis,640x600 orvantis.exe "図面/平面図.jww" "図面/立面図.jww" >/dev/null 2>&1 &
for _ in $(seq 1 60); do [ "$(ls 図面/出力 | wc -l)" -ge 2 ] && break; sleep 1; done
sleep 3
import -window root -crop 600x560+20+20 "$ROOT/docs/window.png"
wine explorer /desktop=Orvantis,640x600 orvantis_probe.exe close >/dev/null 2>&1 || true
sleep 2
"$WINESERVER64" -k 2>/dev/null || true
echo "docs/window.png written"

# A run over a tree, caught while it lasts.
mkdir -p "$WORK/現場"
for p in $(seq 1 20); do
  mkdir -p "$WORK/現場/棟$p"
  for f in $(seq 1 100); do ln "$ROOT/examples/sample.jww" "$WORK/現場/棟$p/図面$f.jww"; done
done
wine explorer /desktop=Orvantis,640x600 orvantis.exe "現場" >/dev/null 2>&1 &
for _ in $(seq 1 240); do [ "$(find 図面/出力 -name '*.jww' | wc -l)" -ge 150 ] && break; sleep 0.25; done
import -window root -crop 600x560+20+20 "$ROOT/docs/window-run.png"
for _ in $(seq 1 600); do [ "$(find 図面/出力 -name '*.jww' | wc -l)" -ge 2002 ] && break; sleep 0.5; done
wine explorer /desktop=Orvantis,640x600 orvantis_probe.exe close >/dev/null 2>&1 || true
sleep 2
"$WINESERVER64" -k 2>/dev/null || true
echo "docs/window-run.png written"
