#!/usr/bin/env bash
# Takes the README's pictures of the window under Wine and Xvfb (a Wine
# virtual desktop draws the title bar):
#   docs/window.png      the log page after converting the example (96 dpi)
#   docs/window-144.png  the same at 144 dpi (150 %), in a prefix of its own
#   docs/window-run.png  a run over a folder of 2,000 drawings, its progress
#                        bar in the status bar
#   docs/screenshot.sh WINDOWS_BUILD_DIR   (run under xvfb-run, WINEPREFIX set)
set -euo pipefail
WINE64=${WINE64:-wine}
WINESERVER64=${WINESERVER64:-$(command -v wineserver || echo /usr/lib/wine/wineserver)}
wine() { "$WINE64" "$@"; }
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WIN=$(cd "$1" && pwd)
WORK=/tmp/orvantis-demo  # a short path for the picture
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n' | tr a-f A-F; }

# fresh [X Y W H]: an empty work folder with the programs, two drawings and
# settings that put the outputs into 図面/出力 and the window at X Y (its
# size W H in 96-dpi units; default 40 40 560 520).
fresh() {
  rm -rf "$WORK" && mkdir -p "$WORK/図面/出力"
  cp "$WIN/orvantis.exe" "$WIN/orvantis_probe.exe" "$WORK/"
  cp "$ROOT/examples/sample.jww" "$WORK/図面/平面図.jww"
  cp "$ROOT/examples/sample.jww" "$WORK/図面/立面図.jww"
  cd "$WORK"
  local out="Z:${WORK//\//\\}\\図面\\出力\\"
  printf '%s\r\n%s\r\n%s\r\n%s\r\n0\r\n0\r\n0\r\n1\r\n0\r\n%s\r\n\r\n\r\n1\r\nWindows\r\n' \
    "${1:-40}" "${2:-40}" "${3:-560}" "${4:-520}" "$(hex "$out")" > orvantis.dat
}

# close DESKTOP: closes the window (the probe must start on its desktop)
# and ends the prefix's server.
close() {
  wine explorer /desktop=Orvantis,"$1" orvantis_probe.exe close >/dev/null 2>&1 || true
  sleep 2
  "$WINESERVER64" -k 2>/dev/null || true
}

# log_page DPI DESKTOP CROP PICTURE [X Y W H]: the log page after
# converting the two drawings.
log_page() {
  fresh "${@:5}"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine explorer /desktop=Orvantis,"$2" orvantis.exe "図面/平面図.jww" "図面/立面図.jww" >/dev/null 2>&1 &
  for _ in $(seq 1 60); do [ "$(ls 図面/出力 | wc -l)" -ge 2 ] && break; sleep 1; done
  sleep 3
  import -window root -crop "$3" "$ROOT/docs/$4"
  close "$2"
  echo "docs/$4 written"
}

log_page 96 640x600 600x560+20+20 window.png
BASE_PREFIX=$WINEPREFIX
# The screen is 1024 x 768: a shorter window, near the corner.
WINEPREFIX=$BASE_PREFIX-144 log_page 144 880x750 860x740+0+0 window-144.png 10 10 560 480
WINEPREFIX=$BASE_PREFIX

# A run over a tree, caught while it lasts.
fresh
mkdir -p "$WORK/現場"
for p in $(seq 1 20); do
  mkdir -p "$WORK/現場/棟$p"
  for f in $(seq 1 100); do ln "$ROOT/examples/sample.jww" "$WORK/現場/棟$p/図面$f.jww"; done
done
wine explorer /desktop=Orvantis,640x600 orvantis.exe "現場" >/dev/null 2>&1 &
for _ in $(seq 1 240); do [ "$(find 図面/出力 -name '*.jww' | wc -l)" -ge 150 ] && break; sleep 0.25; done
import -window root -crop 600x560+20+20 "$ROOT/docs/window-run.png"
for _ in $(seq 1 600); do [ "$(find 図面/出力 -name '*.jww' | wc -l)" -ge 2000 ] && break; sleep 0.5; done
close 640x600
echo "docs/window-run.png written"
