#!/bin/sh
# Puts the page together in SITE at build time: the HTML and its script, xterm.js from the
# pinned npm package, and the page's font (a link to the one Debian's fonts-dejavu-core
# installs, with the box, shade and block glyphs). Nothing is fetched by the browser from
# elsewhere, nor by the service when it starts.
# npm installs into NPM_DIR, outside the source tree, with package scripts off, and as an
# unprivileged user when started as root and that user can reach NPM_DIR.
# Usage: scripts/web-site.sh SITE NPM_DIR
set -eu
web=$(cd "$(dirname "$0")/../web" && pwd)
site=$1
npm_dir=$2
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
npm_user=nobody

command -v npm >/dev/null || { echo "web: npm is needed: scripts/install-deps.sh page" >&2; exit 2; }
mkdir -p "$npm_dir"
npm_dir=$(cd "$npm_dir" && pwd)

# npm ci only when the lock file changed since the last install; the lock keeps two builds
# started at once from installing over each other.
(
    flock 9
    stamp="$npm_dir/installed-lock.json"
    if ! cmp -s "$web/package-lock.json" "$stamp" 2>/dev/null; then
        rm -rf "$npm_dir/node_modules" "$stamp"
        cp "$web/package.json" "$web/package-lock.json" "$npm_dir/"
        as_user=""
        if [ "$(id -u)" -eq 0 ] && id "$npm_user" >/dev/null 2>&1; then
            chown -R "$npm_user" "$npm_dir"
            drop="setpriv --reuid=$(id -u "$npm_user") --regid=$(id -g "$npm_user") --clear-groups --no-new-privs"
            if $drop test -w "$npm_dir" -a -x "$npm_dir"; then
                as_user=$drop
            else
                echo "web: user '$npm_user' cannot reach $npm_dir; npm runs as root" >&2
            fi
        fi
        # shellcheck disable=SC2086  # the command that drops to the user, or nothing
        (cd "$npm_dir" && HOME="$npm_dir" npm_config_cache="$npm_dir/cache" \
            $as_user npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
        cp "$web/package-lock.json" "$stamp"
    fi
) 9>"$npm_dir/.install.lock"

xterm="$npm_dir/node_modules/@xterm/xterm"
rm -rf "$site"
mkdir -p "$site"
cp "$web/index.html" "$web/page.js" "$xterm/lib/xterm.js" "$xterm/css/xterm.css" "$site/"
cp "$xterm/LICENSE" "$site/xterm-LICENSE.txt"
chmod 644 "$site"/*
ln -s "$font" "$site/page-mono.ttf"
