#!/bin/sh
# Runs every fuzz target for a while, each on a scratch copy of its seed corpus, so that the
# corpus in the tree only gains inputs that someone adds on purpose.
# Usage: fuzz/run_targets.sh BUILD_DIR SECONDS
# A finding stops the run: its input is kept under BUILD_DIR/findings/ and the log is shown.
set -eu

build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)
targets="picture_loader key_decoder field_rules upload_settings"
targets="$targets import_ansi import_binary import_xbin"

for target in $targets; do
    binary="$build/fuzz/fuzz_$target"
    scratch="$build/corpus/$target"
    findings="$build/findings"
    log="$build/logs/$target.log"
    rm -rf "$scratch"
    mkdir -p "$scratch" "$findings" "$(dirname "$log")"
    cp "$source_dir/corpus/$target/"* "$scratch/"
    seeds=$(ls "$scratch" | wc -l)
    # Inputs as long as the real ones get: a picture file's body reaches 65535 bytes and is
    # read in parts; art files run to some kilobytes.
    case "$target" in
        picture_loader) max_len=66000 ;;
        import_*) max_len=16384 ;;
        *) max_len=4096 ;;
    esac

    dictionary=""
    [ -f "$source_dir/dict/$target.dict" ] && dictionary="-dict=$source_dir/dict/$target.dict"

    # -timeout: an input that takes this long is a hang, not slow code.
    # shellcheck disable=SC2086
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" $dictionary \
            -print_final_stats=1 \
            -artifact_prefix="$findings/$target-" "$scratch" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "fuzz_$target: FINDING, input kept in $findings/ (log: $log)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    grown=$(ls "$scratch" | wc -l)
    echo "fuzz_$target: $runs runs in $seconds s, corpus $seeds -> $grown inputs"
done
