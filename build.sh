#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing,
# configures, builds, then runs the chosen job.
#   ./build.sh demo    convert the bundled example into out/ and show the log
#   ./build.sh test    build and run every test
#   ./build.sh bench   build and run the benchmarks (see bench/run.sh)
#   ./build.sh windows cross-build the Windows programs and tests, run the
#                      tests under Wine and pack dist/orvantis-<version>-win64.zip
#   ./build.sh docs    the README's pictures: docs/window.png (the window under
#                      Wine and Xvfb) and docs/preview.png (the example's trim)
#   ./build.sh fuzz S  build the fuzz targets with clang and run each for S seconds
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

JOBS=${JOBS:-$(nproc)}
BUILD=${BUILD:-build}
PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev)

sudo_if_needed() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    sudo_if_needed apt-get update -q
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  fi
}

build() {
  install_missing "${PACKAGES[@]}"
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTIS_WERROR=ON
  fi
  cmake --build "$BUILD" -j "$JOBS"
}

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# in a folder of its own; any report fails the run. -O1 keeps the extra build
# short; warnings are already errors in the main build.
sanitized_tests() {
  if [ ! -f "$BUILD-asan/build.ninja" ]; then
    cmake -S . -B "$BUILD-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DORVANTIS_SANITIZE=ON
  fi
  cmake --build "$BUILD-asan" -j "$JOBS"
  # allocator_may_return_null: a request too large for memory throws
  # std::bad_alloc as it does without the sanitizer, so the code's own
  # handling of it is what gets tested.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$BUILD-asan" --output-on-failure -j "$JOBS"
}

WIN_BUILD=${WIN_BUILD:-build-win}
WIN_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 googletest xvfb xdotool)

# The 64-bit loader and its server, named explicitly: where Debian's wine
# and wine32 stand beside wine64, "wine" may pick another loader than the
# one that made a prefix.
wine_tools() {
  WINE64=/usr/lib/wine/wine64
  [ -x "$WINE64" ] || WINE64=$(command -v wine64 || command -v wine)
  WINESERVER64=/usr/lib/wine/wineserver64
  [ -x "$WINESERVER64" ] || WINESERVER64=/usr/lib/wine/wineserver
  [ -x "$WINESERVER64" ] || WINESERVER64=$(command -v wineserver)
  export WINE64 WINESERVER64
}

# Each stage that starts Wine has a prefix, and so a server, of its own,
# and ends that server before the next stage starts: a headless stage's
# desktop must never be what a stage under Xvfb finds.
HEADLESS_PREFIX=wineprefix
XVFB_PREFIX=wineprefix-x
end_wine() {
  WINEPREFIX="$ROOT/$WIN_BUILD/$1" "$WINESERVER64" -k 2>/dev/null || true
  WINEPREFIX="$ROOT/$WIN_BUILD/$1" "$WINESERVER64" -w 2>/dev/null || true
}

# Wine in a prefix of its own under the build folder, quiet and headless.
wine_run() {
  LANG=C.UTF-8 WINEPREFIX="$ROOT/$WIN_BUILD/$HEADLESS_PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    DISPLAY= "$WINE64" "$@"
}

# A program under Wine with a virtual X display of its own.
xvfb_run_env() {
  LANG=C.UTF-8 WINEPREFIX="$ROOT/$WIN_BUILD/$XVFB_PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$@"
}
xvfb_wine() {
  xvfb_run_env "$WINE64" "$@"
}

build_windows() {
  install_missing "${WIN_PACKAGES[@]}"
  wine_tools
  if [ ! -f "$WIN_BUILD/build.ninja" ]; then
    cmake -S . -B "$WIN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTIS_WERROR=ON \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
  fi
  cmake --build "$WIN_BUILD" -j "$JOBS"
}

# dist/orvantis-<version>-win64.zip, its README.txt checked: it opens right
# in every Windows editor (a byte order mark, CR LF at every line's end).
pack_windows() {
  rm -rf "$WIN_BUILD/dist"  # an earlier version's folder must not be checked
  cmake --build "$WIN_BUILD" --target dist
  local readme
  readme=$(ls "$WIN_BUILD"/dist/orvantis-*-win64/README.txt)
  [ "$(head -c3 "$readme" | od -An -tx1 | tr -d ' \n')" = efbbbf ] || { echo "README.txt has no BOM" >&2; exit 1; }
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l < "$readme")" ] || { echo "README.txt has bare LF line ends" >&2; exit 1; }
  ls -l dist/*.zip
}

# The Windows test suite and one conversion with Japanese names, under Wine.
test_windows() {
  build_windows
  echo "== Windows tests under Wine =="
  (cd "$WIN_BUILD" && wine_run orvantis_tests.exe --gtest_brief=1)
  end_wine "$HEADLESS_PREFIX"
  echo "== the window under Wine and Xvfb =="
  (cd "$WIN_BUILD" && xvfb_wine orvantis_app_tests.exe --gtest_brief=1)
  end_wine "$XVFB_PREFIX"
  xvfb_run_env tests/app/e2e.sh "$WIN_BUILD" "$BUILD"
  end_wine "$XVFB_PREFIX"
  local work="$WIN_BUILD/wine-check"
  rm -rf "$work" && mkdir -p "$work/出力"
  cp examples/sample.jww "$work/図面.jww"
  (cd "$work" && wine_run ../orvantis-cli.exe convert --dest 出力 図面.jww)
  "$BUILD/orvantis-cli" convert --dest "$work" examples/sample.jww >/dev/null
  cmp "$work/出力/図面.jww" "$work/sample.jww"
  echo "Windows output of the example is byte-identical to the Linux one"
  cut_while_read
}

# A large drawing cut short by a Linux program while the Windows build reads
# it (Wine's share modes do not bind it, as they bind no writer on a network
# share): the file is salvaged or fails cleanly, never crashes the program or
# leaves a temporary output, whenever the cut comes.
cut_while_read() {
  local work="$WIN_BUILD/cut-check"
  rm -rf "$work" && mkdir -p "$work/out"
  "$BUILD/bench/make_drawing" --out "$work/big.jww" --version 700 --elements 1M >/dev/null
  for delay in 0.1 0.2 0.3; do
    cp "$work/big.jww" "$work/cut.jww"
    (sleep "$delay"; truncate -s 1000000 "$work/cut.jww") &
    local rc=0
    (cd "$work" && wine_run ../orvantis-cli.exe convert --why -j 1 --dest out cut.jww >log.txt 2>&1) || rc=$?
    wait
    if [ "$rc" -gt 1 ] || ls -A "$work/out" | grep -q '^\.orvantis-'; then
      echo "a drawing cut short while read: exit status $rc" >&2
      cat "$work/log.txt" >&2
      return 1
    fi
    rm -rf "$work/out" && mkdir -p "$work/out"
  done
  rm -rf "$work"
  end_wine "$HEADLESS_PREFIX"
  echo "Windows build: drawings cut short while read fail cleanly"
}

case "${1:-}" in
  demo)
    build
    mkdir -p out
    echo "== converting examples/ into out/ =="
    "$BUILD/orvantis-cli" convert --dest out examples/*.jww
    echo
    echo "== before =="
    "$BUILD/orvantis-cli" info examples/sample.jww
    echo "== after (newest output) =="
    "$BUILD/orvantis-cli" info "$(ls -t out/*.jww | head -n 1)"
    ;;
  test)
    build
    # A FAT file system through FUSE, for the test of outputs on USB sticks
    # and SD cards (skipped where the machine cannot mount one).
    install_missing fusefat dosfstools
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
    sanitized_tests
    test_windows
    pack_windows
    ;;
  windows)
    build
    test_windows
    pack_windows
    ;;
  bench)
    install_missing "${PACKAGES[@]}" libbenchmark-dev time
    cmake -S . -B "$BUILD-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTIS_TESTS=OFF -DORVANTIS_BENCH=ON
    cmake --build "$BUILD-bench" -j "$JOBS"
    bench/run.sh "$BUILD-bench"
    ;;
  docs)
    build
    build_windows
    install_missing imagemagick fonts-ipafont-gothic fonts-wine librsvg2-bin
    xvfb_run_env docs/screenshot.sh "$WIN_BUILD"
    end_wine "$XVFB_PREFIX"
    rm -rf "$BUILD/docs" && mkdir -p "$BUILD/docs/out"
    "$BUILD/orvantis-cli" convert --preview "$BUILD/docs" --dest "$BUILD/docs/out" examples/sample.jww >/dev/null
    rsvg-convert -w 900 -b white "$BUILD/docs/sample.svg" -o docs/preview.png
    echo "docs/preview.png written"
    ;;
  fuzz)
    install_missing cmake ninja-build clang libclang-rt-14-dev
    if [ ! -f "$BUILD-fuzz/build.ninja" ]; then
      CC=clang CXX=clang++ cmake -S . -B "$BUILD-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORVANTIS_TESTS=OFF -DORVANTIS_FUZZ=ON
    fi
    cmake --build "$BUILD-fuzz" -j "$JOBS"
    fuzz/run.sh "$BUILD-fuzz" "${2:-60}"
    ;;
  *)
    echo "usage: ./build.sh demo|test|bench|windows|docs|fuzz SECONDS" >&2
    exit 2
    ;;
esac
