#!/bin/sh
# What `make install` and `make deb` put on a machine, listed and checked once: exactly these
# files, the package's dependencies read from the binaries, and the packaged program running
# the form in an empty folder with the shipped picture copied in.
# Usage: install_tree_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/briq-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected="usr/bin/briq-req
usr/bin/briq-req-inbox
usr/bin/briq-req-pic
usr/libexec/briq-req/briq-req-in
usr/share/briq-req/briq-req.dat
usr/share/briq-req/briq-req.ini.sample
usr/share/man/man1/briq-req-inbox.1.gz
usr/share/man/man1/briq-req-pic.1.gz
usr/share/man/man1/briq-req.1.gz"

# The install tree, inside DESTDIR as packagers use it.
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr > /dev/null
installed=$(cd "$scratch/root" && find . ! -type d | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || fail "installed files:
$installed"
[ -x "$scratch/root/usr/libexec/briq-req/briq-req-in" ] || fail "the wrapper is not executable"
"$scratch/root/usr/bin/briq-req" --version | grep -q '^briq-req [0-9]' || fail "--version"
"$scratch/root/usr/bin/briq-req" --help | grep -q 'man briq-req' || fail "--help"
"$scratch/root/usr/bin/briq-req-inbox" --help | grep -q 'man briq-req-inbox' || fail "inbox --help"

# The package: the same files, nothing else, and dependencies computed from the binaries.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/package/*.deb)
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort)
[ "$packaged" = "$expected" ] || fail "packaged files:
$packaged"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libansilove1; do
    case "$depends" in *"$library"*) ;; *) fail "Depends lacks $library: $depends" ;; esac
done

# The packaged program, in an empty folder with the picture copied in, runs the form.
dpkg-deb -x "$deb" "$scratch/unpacked"
mkdir "$scratch/form"
cp "$scratch/unpacked/usr/share/briq-req/briq-req.dat" "$scratch/form/"
cd "$scratch/form"
printf 'Mira\r555 0123\rThe Lighthouse\rGroup A\r\r\r\rKeeper\rOld Salt\rBlue and gold please\r\r\r\r\rq' \
    | "$scratch/unpacked/usr/bin/briq-req" > transcript || fail "exit status $?"
[ "$(wc -c < BRIQREQ.REQ)" -eq 365 ] || fail "request file of $(wc -c < BRIQREQ.REQ) bytes"
echo "install tree and package: $(echo "$expected" | wc -l) files; Depends: $depends"
