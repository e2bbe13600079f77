#!/bin/sh
# The README's pictures are what the picture tool's renderer makes of the shipped picture
# today: a change to the form, the picture or the renderer shows here until
# `make readme-pictures` makes them again.
# Usage: readme_pictures_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source_dir=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/briq-readme-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"$build/tools/briq_readme_pictures" "$build/briq-req.dat" "$source_dir/data/briq-req.ini.sample" \
    "$scratch/first-question.png" "$scratch/closing-screen.png"
for picture in first-question.png closing-screen.png; do
    cmp -s "$scratch/$picture" "$source_dir/doc/$picture" ||
        { echo "FAIL: doc/$picture is not what the renderer makes now: make readme-pictures" >&2; exit 1; }
done
echo "readme pictures: as rendered"
