#!/bin/sh
# Runs the form in a scratch folder with the shipped picture and a sample briq-req.ini, then
# tells where the request file went.
set -eu
build=$(cd "${1:-build}" && pwd)
demo=$(mktemp -d "${TMPDIR:-/tmp}/briq-req-demo.XXXXXX")
cp "$build/briq-req.dat" "$demo/"
cp "$(dirname "$0")/../data/briq-req.ini.sample" "$demo/briq-req.ini"
cd "$demo"
status=0
"$build/briq-req" || status=$?
echo
if [ -f "$demo/BRIQREQ.REQ" ]; then
    echo "The request file is $demo/BRIQREQ.REQ:"
    cat "$demo/BRIQREQ.REQ"
else
    echo "No request file was written (exit status $status). The demo folder is $demo."
fi
exit "$status"
