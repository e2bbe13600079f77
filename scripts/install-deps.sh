#!/bin/sh
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/install-deps.sh [build|test|bench|fuzz|web|deb]...
set -eu

# libncurses-dev brings libtinfo, through which the form reads the terminal's terminfo entry.
packages_build="cmake g++ make pkg-config libansilove-dev libncurses-dev ncurses-term libtelnet-dev"
# The real servers and clients the deployment tests run, the manual-page linter, the package
# tools, and the browser with its driver for the web tests. libpng-dev decodes the picture
# tool's PNGs in its tests.
packages_test="libgtest-dev libgmock-dev libvterm-dev libpng-dev tmux openssh-server openssh-client
  inetutils-telnetd inetutils-inetd inetutils-telnet mandoc dpkg-dev file
  websocketd util-linux fonts-dejavu-core chromium chromium-driver python3-selenium"
# make deb: dpkg-shlibdeps computes the package's dependencies; CPack finds ELF files with file.
packages_deb="dpkg-dev file"
# strace counts the system calls of a start; python3-websockets drives the web bench's callers.
packages_bench="libncurses-dev util-linux strace python3-websockets"
# What make web needs besides the build: the WebSocket server, script(1), and the page's font
# with the box, shade and block glyphs. npm comes with the machine's Node.js, so it is not
# installed from here.
packages_web="websocketd util-linux fonts-dejavu-core"
# clang 16, not Debian's default 14: 14 cannot compile std::source_location. llvm-16 brings
# llvm-symbolizer, so that sanitizer reports name the source lines.
packages_fuzz="clang-16 libclang-rt-16-dev llvm-16"

wanted=""
[ $# -eq 0 ] && set -- build
for group in "$@"; do
    case "$group" in
        build) wanted="$wanted $packages_build" ;;
        test) wanted="$wanted $packages_build $packages_test" ;;
        bench) wanted="$wanted $packages_build $packages_test $packages_bench" ;;
        fuzz) wanted="$wanted $packages_build $packages_test $packages_fuzz" ;;
        web) wanted="$wanted $packages_build $packages_web" ;;
        deb) wanted="$wanted $packages_build $packages_deb" ;;
        *) echo "unknown package group: $group" >&2; exit 2 ;;
    esac
done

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
