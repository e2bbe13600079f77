#!/bin/sh
# The wrapper for servers refuses, with one line saying which, every setting that would change
# which code runs or how words split, and anything that is not NAME=VALUE; the settings it
# takes reach the program, which it runs by its absolute path whatever PATH the server had.
# Usage: wrapper_settings_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
wrapper=$build/briq-req-in
scratch=$(mktemp -d "${TMPDIR:-/tmp}/briq-wrapper-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

# SETTING|the line on standard error
refused="PATH=/tmp|briq-req-in: PATH may not be set: it changes which code runs
IFS=x|briq-req-in: IFS may not be set: it changes which code runs
LD_PRELOAD=/tmp/x.so|briq-req-in: LD_PRELOAD may not be set: it changes which code runs
LD_LIBRARY_PATH=/tmp|briq-req-in: LD_LIBRARY_PATH may not be set: it changes which code runs
LD_AUDIT=/tmp/x.so|briq-req-in: LD_AUDIT may not be set: it changes which code runs
GCONV_PATH=/tmp|briq-req-in: GCONV_PATH may not be set: it changes which code runs
GLIBC_TUNABLES=glibc.malloc.check=3|briq-req-in: GLIBC_TUNABLES may not be set: it changes which code runs
LC_ALL|briq-req-in: not NAME=VALUE: LC_ALL
=x|briq-req-in: not NAME=VALUE: =x
1X=y|briq-req-in: not NAME=VALUE: 1X=y
A-B=c|briq-req-in: not NAME=VALUE: A-B=c"

echo "$refused" | while IFS='|' read -r setting line; do
    status=0
    # The refusal comes first, terminal or not: a server's misconfiguration is named as such.
    said=$("$wrapper" "$scratch" LC_ALL=C.UTF-8 "$setting" 2>&1 < /dev/null) || status=$?
    if [ "$status" -ne 2 ] || [ "$said" != "$line" ]; then
        echo "FAIL: $setting: status $status, said: $said" >&2
        exit 1
    fi
done || failures=1

# The settings taken reach the program, found by the path written in at build time even
# with no PATH at all: in the empty folder, on a terminal, it says that the picture is missing.
said=$(script -qec "env -i '$wrapper' '$scratch' LC_ALL=C.UTF-8 BRIQ_UNUSED=1" /dev/null < /dev/null 2>&1) || true
case "$said" in
    *"could not locate 'BRiQ-REQ.DAT'"*) ;;
    *) echo "FAIL: the program did not run in the folder: $said" >&2; failures=1 ;;
esac
[ "$failures" -eq 0 ] && echo "wrapper settings: $(echo "$refused" | wc -l) refusals"
exit "$failures"
