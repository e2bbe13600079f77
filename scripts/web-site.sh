#!/bin/sh
# Puts the page together in DIR: the HTML and its script, xterm.js from the pinned npm
# package, and a local font with the box, shade and block glyphs. Nothing is fetched by the
# browser from elsewhere. Usage: scripts/web-site.sh DIR
set -eu
web=$(cd "$(dirname "$0")/../web" && pwd)
site=$1
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf

command -v npm >/dev/null || { echo "web: npm is needed; it comes with Node.js" >&2; exit 2; }

# npm ci only when the lock file changed since the last install; the lock keeps two runs
# started at once (the tests) from installing over each other.
(
    flock 9
    stamp="$web/node_modules/.installed-lock.json"
    if ! cmp -s "$web/package-lock.json" "$stamp" 2>/dev/null; then
        (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
        cp "$web/package-lock.json" "$stamp"
    fi
) 9>"$web/.npm-install.lock"

xterm="$web/node_modules/@xterm/xterm"
mkdir -p "$site"
cp "$web/index.html" "$web/page.js" "$xterm/lib/xterm.js" "$xterm/css/xterm.css" "$site/"
cp "$xterm/LICENSE" "$site/xterm-LICENSE.txt"
cp "$font" "$site/page-mono.ttf"
chmod 644 "$site"/*
