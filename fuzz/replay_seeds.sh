#!/bin/sh
# Replays every fuzz target's seeds through the replay driver (a test build
# links the targets with it): the targets build, and their seeds pass.
#   fuzz/replay_seeds.sh FUZZ_BUILD_FOLDER FUZZ_SOURCE_FOLDER
set -eu
build=$1
here=$2
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$build/make_seeds" "$seeds" >/dev/null
"$build/fuzz_read" "$seeds/drawings"
"$build/fuzz_convert" "$seeds/drawings"
"$build/fuzz_strings" "$seeds/strings"
"$build/fuzz_settings" "$here/settings_seeds"
