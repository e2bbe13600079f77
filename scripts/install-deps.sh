#!/bin/sh
# Installs the Debian packages a command needs, only those that are missing.
# Usage: scripts/install-deps.sh [--list] GROUP...
#   GROUP: run, install, deb, web, test, bench, fuzz (what that make command needs), or one of
#   the parts below (build, picture-tool, page, serve).
#   --list prints the packages of the groups, one a line, and installs nothing.
set -eu

# Building and running the form: the compiler, CMake, and ncurses' libtinfo, through which the
# form reads the terminal's terminfo entry (ncurses-term brings the entries of more terminals).
# The shipped picture's own step links nothing more. nlohmann-json3-dev: the JSON that
# briq-req-inbox writes for other programs; libtelnet-dev: telnet on a socket door's socket.
packages_build="cmake g++ make pkg-config libncurses-dev ncurses-term nlohmann-json3-dev libtelnet-dev"
# The picture tool, briq-req-pic: its PNG renderer (export, preview) draws with libansilove.
packages_picture_tool="libansilove-dev"
# The web page is put together at build time with npm, which brings the pinned xterm.js. npm
# may come with the machine's Node.js instead of Debian's package: then it is not installed.
packages_page="npm"
# Serving the page: the WebSocket server, script(1) and setpriv, the page's font with the
# box, shade and block glyphs.
packages_serve="websocketd util-linux fonts-dejavu-core"
# make deb: dpkg-shlibdeps computes the package's dependencies; CPack finds ELF files with file.
packages_deb="dpkg-dev file"
# The tests' libraries (GoogleTest, libvterm as the terminal, libpng for the picture tool's
# PNGs); the real servers and clients of the deployment tests (sshd, inetd with telnetd, the
# systemd socket activator); the manual-page and package linters; the browser with its driver
# for the web tests. Installing openssh-server or inetutils-inetd starts their daemons on a
# systemd machine, as Debian's packages do; the tests start servers of their own on loopback.
packages_test="libgtest-dev libgmock-dev libvterm-dev libpng-dev tmux
  openssh-server openssh-client inetutils-telnetd inetutils-inetd inetutils-telnet systemd
  mandoc lintian chromium chromium-driver python3-selenium"
# strace counts the system calls of a start; python3-websockets drives the web bench's callers.
packages_bench="util-linux strace python3-websockets"
# clang 16, not Debian's default 14: 14 cannot compile std::source_location. llvm-16 brings
# llvm-symbolizer, so that sanitizer reports name the source lines.
packages_fuzz="clang-16 libclang-rt-16-dev llvm-16"

# The packages of one group.
group_packages() {
    case "$1" in
        build) echo "$packages_build" ;;
        picture-tool) echo "$packages_picture_tool" ;;
        page) command -v npm >/dev/null 2>&1 || echo "$packages_page" ;;
        serve) echo "$packages_serve" ;;
        # make run: the program and the shipped picture, nothing else.
        run) group_packages build ;;
        # make install and make deb: the programs, the picture tool and the web page.
        install) group_packages build; group_packages picture-tool; group_packages page ;;
        deb) group_packages install; echo "$packages_deb" ;;
        # make web: the program, the page and what serves it.
        web) group_packages run; group_packages page; group_packages serve ;;
        # make test builds and checks everything, the package too.
        test) group_packages deb; group_packages serve; echo "$packages_test" ;;
        bench) group_packages test; echo "$packages_bench" ;;
        fuzz) group_packages run; echo "$packages_fuzz" ;;
        *) echo "unknown package group: $1" >&2; return 2 ;;
    esac
}

list_only=""
if [ "${1:-}" = "--list" ]; then
    list_only=yes
    shift
fi
[ $# -gt 0 ] || { echo "usage: install-deps.sh [--list] GROUP..." >&2; exit 2; }

wanted=""
for group in "$@"; do
    packages=$(group_packages "$group") || exit 2
    wanted="$wanted $packages"
done

if [ -n "$list_only" ]; then
    # shellcheck disable=SC2086  # one word a package
    printf '%s\n' $wanted | sort -u
    exit 0
fi

missing=""
for package in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) case " $missing " in *" $package "*) ;; *) missing="$missing $package" ;; esac ;;
    esac
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
