#!/bin/sh
# What `make install` and `make deb` put on a machine, listed and checked once: exactly these
# files, the installed paths written into the scripts and units, the units as systemd reads
# them, the package's dependencies read from the binaries and lintian's view of it, and the
# packaged program running the form in an empty folder with the shipped picture copied in.
# Usage: install_tree_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/briq-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected="usr/bin/briq-req
usr/bin/briq-req-inbox
usr/bin/briq-req-pic
usr/bin/briq-req-web
usr/lib/systemd/system/briq-req-telnet.socket
usr/lib/systemd/system/briq-req-telnet@.service
usr/lib/systemd/system/briq-req-web.service
usr/libexec/briq-req/briq-req-in
usr/libexec/briq-req/briq-req-web-caller
usr/libexec/briq-req/web.sh
usr/share/briq-req/briq-req.dat
usr/share/briq-req/briq-req.ini.sample
usr/share/briq-req/web/index.html
usr/share/briq-req/web/page-mono.ttf
usr/share/briq-req/web/page.js
usr/share/briq-req/web/xterm-LICENSE.txt
usr/share/briq-req/web/xterm.css
usr/share/briq-req/web/xterm.js
usr/share/doc/briq-req/changelog.gz
usr/share/man/man1/briq-req-inbox.1.gz
usr/share/man/man1/briq-req-pic.1.gz
usr/share/man/man1/briq-req-web.1.gz
usr/share/man/man1/briq-req.1.gz"

# The install tree, inside DESTDIR as packagers use it.
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr > /dev/null
installed=$(cd "$scratch/root" && find . ! -type d | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || fail "installed files:
$installed"
root=$scratch/root
for script in usr/libexec/briq-req/briq-req-in usr/bin/briq-req-web usr/libexec/briq-req/web.sh \
              usr/libexec/briq-req/briq-req-web-caller; do
    [ -x "$root/$script" ] || fail "$script is not executable"
done
# The installed scripts and units name installed files, by absolute paths, and nothing of the
# build tree.
grep -qx "program='/usr/bin/briq-req'" "$root/usr/libexec/briq-req/briq-req-in" || fail "the wrapper's program"
grep -q "^exec '/usr/libexec/briq-req/web.sh' '/usr/bin/briq-req' '/usr/share/briq-req/briq-req.dat'" \
    "$root/usr/bin/briq-req-web" || fail "briq-req-web's files"
grep -qx "settings_file='/etc/briq-req/web.conf'" "$root/usr/bin/briq-req-web" || fail "briq-req-web's settings file"
grep -qx "ExecStart=/usr/bin/briq-req-web" "$root/usr/lib/systemd/system/briq-req-web.service" || fail "the web unit"
grep -q '^ExecStart=.*-E "/usr/libexec/briq-req/briq-req-in ' \
    "$root/usr/lib/systemd/system/briq-req-telnet@.service" || fail "the telnet unit"
! grep -rlI "$build" "$root" > /dev/null || fail "files naming the build tree: $(grep -rlI "$build" "$root")"
[ "$(readlink "$root/usr/share/briq-req/web/page-mono.ttf")" = ../../fonts/truetype/dejavu/DejaVuSansMono.ttf ] ||
    fail "the page's font link"

# The units as systemd reads them, installed where their commands exist: not a word from
# systemd-analyze verify.
cmake --install "$build" --prefix "$scratch/prefix/usr" > /dev/null
units="$scratch/prefix/usr/lib/systemd/system"
verified=$(cd "$units" && MANPATH="$scratch/prefix/usr/share/man" systemd-analyze verify \
    briq-req-web.service briq-req-telnet.socket briq-req-telnet@.service 2>&1) ||
    fail "systemd-analyze verify: $verified"
[ -z "$verified" ] || fail "systemd-analyze verify: $verified"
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
for library in libc6 libstdc++6 libansilove1 libtinfo6; do
    case "$depends" in *"$library"*) ;; *) fail "Depends lacks $library: $depends" ;; esac
done
# No licence is chosen yet, so the package has no copyright file; lintian says nothing else.
command -v lintian > /dev/null || fail "lintian is not installed (scripts/install-deps.sh test)"
lintian --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1 || true
findings=$(grep -E '^[EW]: ' "$scratch/lintian.log" | grep -v ': no-copyright-file$' || true)
[ -z "$findings" ] || fail "lintian: $findings"

# The packaged program, in an empty folder with the picture copied in, runs the form.
dpkg-deb -x "$deb" "$scratch/unpacked"
mkdir "$scratch/form"
cp "$scratch/unpacked/usr/share/briq-req/briq-req.dat" "$scratch/form/"
cd "$scratch/form"
printf 'Mira\r555 0123\rThe Lighthouse\rGroup A\r\r\r\rKeeper\rOld Salt\rBlue and gold please\r\r\r\r\rq' \
    | "$scratch/unpacked/usr/bin/briq-req" > transcript || fail "exit status $?"
[ "$(wc -c < BRIQREQ.REQ)" -eq 365 ] || fail "request file of $(wc -c < BRIQREQ.REQ) bytes"
echo "install tree and package: $(echo "$expected" | wc -l) files; Depends: $depends"
