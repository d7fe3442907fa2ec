#!/bin/bash
# Runs two builds of orvantis-cli over the same drawings with the same
# options and compares everything a user gets: the outputs' names and bytes,
# the pictures, standard output, standard error and the exit status. For
# changes that must not change what the program does.
#   bench/compare_cli.sh OLD_CLI NEW_CLI [BUILD]
# BUILD is the build folder holding bench/make_drawing and
# bench/make_hostile (default: build).
set -u
OLD=$(realpath "$1")
NEW=$(realpath "$2")
BUILD=${3:-build}
MAKE_DRAWING="$BUILD/bench/make_drawing"
MAKE_HOSTILE="$BUILD/bench/make_hostile"
WORK=$(mktemp -d /tmp/compare-cli.XXXXXX)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT

corpus() {
  local c="$WORK/corpus"
  mkdir -p "$c"
  cp examples/sample.jww "$c/"
  "$MAKE_DRAWING" --batch 24 --out "$c" --seed 7 >/dev/null
  for v in 220 230 300 420 600 700; do
    "$MAKE_DRAWING" --out "$c/v$v.jww" --version "$v" --elements 3k --insertions 40 --seed "$v" >/dev/null
  done
  for p in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
    "$MAKE_DRAWING" --out "$c/paper$p.jww" --paper "$p" --elements 2k --insertions 10 --seed 3 >/dev/null
  done
  "$MAKE_DRAWING" --out "$c/utf16.jww" --utf16 --version 700 --elements 3k --insertions 20 >/dev/null
  "$MAKE_DRAWING" --out "$c/big.jww" --elements 60k --insertions 300 --seed 5 >/dev/null
  "$MAKE_HOSTILE" deep "$c/deep.jww" 6 30 40 >/dev/null
  "$MAKE_HOSTILE" cycle "$c/cycle.jww" 4 3 >/dev/null
  "$MAKE_HOSTILE" fan "$c/fan.jww" 100 1000 1000 1000 >/dev/null
  "$MAKE_HOSTILE" fan "$c/fanwide.jww" 50000 100 100 >/dev/null
  "$MAKE_HOSTILE" images "$c/images.jww" 1000 30 >/dev/null
  "$MAKE_HOSTILE" longref "$c/longref.jww" 200 3000 >/dev/null
  # Damaged copies, cut at several places, and things that are no drawing.
  local size
  size=$(stat -c %s "$c/v600.jww")
  for cut in 5 11 40 300 2000 $((size / 2)) $((size - 7)); do
    head -c "$cut" "$c/v600.jww" >"$c/cut$cut.jww"
  done
  size=$(stat -c %s "$c/images.jww")
  head -c $((size - 20)) "$c/images.jww" >"$c/cutimages.jww"
  printf 'JwwData.\x64\x00\x00\x00rest' >"$c/version100.jww"
  printf 'not a drawing at all' >"$c/garbage.jww"
  : >"$c/empty.jww"
  cp "$c/v300.jww" "$c/wrong-ext.dxf"
  mkdir -p "$c/folder.jww"
  # A name with no room left for a branch number.
  cp "$c/v420.jww" "$c/$(printf 'n%.0s' {1..250}).jww"
}

# Runs one build: a fresh copy of the corpus, a fresh destination holding
# names that are taken, the same paths for both builds.
run() {
  local cli=$1 tag=$2 mode=$3
  shift 3
  local r="$WORK/run"
  rm -rf "$r"
  mkdir -p "$r/home/Desktop" "$r/dest" "$r/pictures"
  cp -r "$WORK/corpus" "$r/src"
  : >"$r/dest/sample.jww"
  : >"$r/dest/v600.jww"
  : >"$r/dest/v600~1.jww"
  : >"$r/dest/$(printf 'n%.0s' {1..250}).jww"
  local files=("$r/src/"* "$r/src/missing.jww")
  (cd "$r" && HOME="$r/home" XDG_CONFIG_HOME="$r/home/.config" XDG_CACHE_HOME="$r/home/.cache" LANG=C.UTF-8 \
    "$cli" convert "$@" "${files[@]}" >"$r/stdout" 2>"$r/stderr"
  echo $? >"$r/status")
  mkdir -p "$WORK/$tag"
  (cd "$r" && find dest src pictures home/Desktop -type f -print0 | sort -z | xargs -0 sha256sum) >"$WORK/$tag/$mode.files"
  # A picture holds the run's temporary paths nowhere; stdout and stderr name
  # only the paths under $r, the same for both builds.
  cp "$r/stdout" "$WORK/$tag/$mode.stdout"
  cp "$r/stderr" "$WORK/$tag/$mode.stderr"
  cp "$r/status" "$WORK/$tag/$mode.status"
}

corpus
echo "corpus: $(ls "$WORK/corpus" | wc -l) entries"
modes=(
  "dest-why|--dest dest --why -j 1"
  "dest-progress|--dest dest --why --progress -j 1"
  "same-folder|--same-folder --why -j 1"
  "desktop|--desktop -j 1"
  "saved-choice|-j 1"
  "json|--dest dest --json -j 1"
  "dry|--dry-run -j 1"
  "dry-json|--dry-run --json -j 1"
  "dry-dest-json|--dry-run --json --dest dest -j 1"
  "preview|--dest dest --preview pictures --why -j 1"
  "preview-json|--dest dest --preview pictures --json -j 1"
  "jobs3|--dest dest --why -j 3"
  "jobs3-json|--same-folder --json --preview pictures -j 3"
  "jobs2-dry|--dry-run --json -j 2"
)
differ=0
for m in "${modes[@]}"; do
  name=${m%%|*}
  read -r -a args <<<"${m#*|}"
  args=("${args[@]/#dest/$WORK/run/dest}")
  args=("${args[@]/#pictures/$WORK/run/pictures}")
  run "$OLD" old "$name" "${args[@]}"
  run "$NEW" new "$name" "${args[@]}"
  for part in files stdout stderr status; do
    if ! cmp -s "$WORK/old/$name.$part" "$WORK/new/$name.$part"; then
      echo "DIFFER: $name $part"
      diff "$WORK/old/$name.$part" "$WORK/new/$name.$part" | head -20
      differ=1
    fi
  done
  echo "$name: $(wc -l <"$WORK/new/$name.files") files, $(wc -l <"$WORK/new/$name.stdout") lines out," \
    "$(wc -l <"$WORK/new/$name.stderr") lines err, status $(cat "$WORK/new/$name.status")"
done
[ $differ = 0 ] && echo "the same in every mode"
exit $differ
