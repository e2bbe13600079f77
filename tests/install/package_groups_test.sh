#!/bin/sh
# What make run, make install and make deb install (scripts/install-deps.sh): no test server,
# no daemon, no browser, no test library; make run not even the picture tool's library.
# Usage: package_groups_test.sh SOURCE_DIR
set -eu
list="$1/scripts/install-deps.sh --list"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Servers whose packages start a daemon, the browser and its driver, the tests' own.
forbidden="openssh-server inetutils-inetd inetutils-telnetd telnetd websocketd chromium
  chromium-driver firefox-esr python3-selenium libgtest-dev libgmock-dev libvterm-dev tmux lintian"
for group in run install deb; do
    packages=$($list "$group")
    for package in $forbidden; do
        ! echo "$packages" | grep -qx "$package" || fail "the $group group holds $package"
    done
done
! $list run | grep -qx libansilove-dev || fail "make run installs the picture tool's library"
$list install | grep -qx libansilove-dev || fail "make install lacks the picture tool's library"
$list test | grep -qx openssh-server || fail "the test group lacks the servers of its tests"
$list nonsense > /dev/null 2>&1 && fail "an unknown group is taken"
echo "package groups: run $($list run | wc -l), install $($list install | wc -l), deb $($list deb | wc -l) packages"
