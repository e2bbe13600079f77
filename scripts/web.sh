#!/bin/sh
# Serves the form to web browsers until stopped (Ctrl-C, SIGTERM): the page over HTTP, and for
# each caller a WebSocket through websocketd to briq-req-web-caller, which runs the form on a
# pseudo-terminal of its own. Settings come from the environment (see the README).
# Started by briq-req-web, installed or in the build tree, which names the files:
# Usage: web.sh PROGRAM PICTURE CALLER_PROGRAM SITE DEFAULT_SETTINGS DEFAULT_REQUESTS
set -eu
[ $# -eq 6 ] || { echo "usage: web.sh PROGRAM PICTURE CALLER_PROGRAM SITE DEFAULT_SETTINGS DEFAULT_REQUESTS" >&2; exit 2; }
program=$1
picture=$2
caller=$3
site=$4
address=${WEB_ADDRESS:-127.0.0.1}
port=${WEB_PORT:-8023}
callers=${WEB_CALLERS:-16}
requests=${WEB_REQUESTS:-$6}
settings=${WEB_SETTINGS:-$5}
user=${WEB_USER:-nobody}
idle=${WEB_IDLE_MINUTES:-10}
hosts=${WEB_HOSTS-}
kept=${WEB_KEPT-}

fail() { echo "web: $*" >&2; exit 2; }
# What reaches a file or a command line is one plain line: a newline in WEB_REQUESTS, say,
# would add a line of its own to the callers' settings.
for setting in WEB_ADDRESS WEB_PORT WEB_CALLERS WEB_REQUESTS WEB_SETTINGS WEB_USER \
    WEB_IDLE_MINUTES WEB_HOSTS WEB_KEPT; do
    eval "value=\${$setting-}"  # a name from the list above
    case "$value" in
        *[[:cntrl:]]*) fail "$setting holds a control character (a newline, a tab...): not allowed" ;;
    esac
done
case "$port" in '' | *[!0-9]*) fail "WEB_PORT must be a number, not '$port'" ;; esac
case "$callers" in '' | *[!0-9]* | 0) fail "WEB_CALLERS must be a number from 1, not '$callers'" ;; esac
case "$idle" in
    '' | *[!0-9.]* | *.*.* | .) fail "WEB_IDLE_MINUTES must be a number of minutes, not '$idle'" ;;
    *[1-9]*) ;;
    *) fail "WEB_IDLE_MINUTES must be more than 0, not '$idle'" ;;
esac
case "$requests" in /*) ;; *) requests=$(pwd)/$requests ;; esac
# A caller's folder whose request the archive could not take is moved here, beside the
# archive folder unless WEB_KEPT says otherwise.
[ -n "$kept" ] || kept=$(dirname "$requests")/$(basename "$requests")-kept
case "$kept" in /*) ;; *) kept=$(pwd)/$kept ;; esac
[ -f "$settings" ] || fail "no settings file $settings (WEB_SETTINGS)"

# The Host names the page may be asked for. A socket whose Host (and so, by --sameorigin, its
# Origin) is another name is refused: a page elsewhere that a caller visits could otherwise
# reach the form through a name of its own that it points at this machine.
# By default the names this machine is reached by directly, on this port.
with_port=""
if [ -z "$hosts" ]; then
    hosts="localhost $(hostname 2>/dev/null || true) $(hostname -f 2>/dev/null || true)"
    case "$address" in
        0.0.0.0 | '[::]' | '') hosts="$hosts 127.0.0.1 ::1 $(hostname -I 2>/dev/null || true)" ;;
        *) hosts="$hosts $address" ;;
    esac
    with_port=yes
fi
# A name given alone matches the page on any port (behind a proxy it has none); an IPv6
# address needs its brackets and the port to be matched at all, and websocketd takes a name
# of fewer than three characters only with a port.
origins=""
for host in $(echo "$hosts" | tr ',' ' '); do
    case "$host" in
        *\]:*) ;;
        \[*\]) host="$host:$port" ;;
        *:*:*) host="[$host]:$port" ;;
        *:*) ;;
        ? | ??) host="$host:$port" ;;
        *) [ -z "$with_port" ] || host="$host:$port" ;;
    esac
    case ",$origins," in *",$host,"*) ;; *) origins="${origins:+$origins,}$host" ;; esac
done

# Started as root, everything that meets callers runs as an unprivileged user.
as_service=""
if [ "$(id -u)" -eq 0 ]; then
    id "$user" >/dev/null 2>&1 || fail "no user '$user' (WEB_USER)"
    as_service="setpriv --reuid=$(id -u "$user") --regid=$(id -g "$user") --clear-groups --no-new-privs"
fi

# The run's own folder: the program, the page and the callers' folders. The program and page
# stay the starter's; only the callers' folders and their places belong to the service user.
run=$(mktemp -d "${TMPDIR:-/tmp}/briq-req-web.XXXXXX")
server=""
in_memory=""
stop() {
    trap - EXIT HUP INT TERM
    # websocketd leads its own process group, with each caller's process in it.
    if [ -n "$server" ]; then
        kill -TERM "-$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$run"
    [ -z "$in_memory" ] || rm -rf "$in_memory"
}
trap stop EXIT
trap 'exit 0' HUP INT TERM

chmod 711 "$run"
mkdir "$run/app"
# The callers' folders and places are kept in memory where a tmpfs is at hand (systemd's
# runtime folder, else /dev/shm): each folder holds a few small files for one call, and a
# request closed complete is in the archive folder before its folder goes. On a disk file
# system, hundreds of callers making and removing files at once queue on its locks.
memory_base=${RUNTIME_DIRECTORY:-}
if [ -z "$memory_base" ] && [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ]; then
    memory_base=/dev/shm
fi
if [ -n "$memory_base" ] && in_memory=$(mktemp -d "$memory_base/briq-req-web.XXXXXX" 2>/dev/null); then
    chmod 711 "$in_memory"
    mkdir "$in_memory/callers" "$in_memory/places"
    ln -s "$in_memory/callers" "$run/callers"
    ln -s "$in_memory/places" "$run/places"
else
    in_memory=""
    mkdir "$run/callers" "$run/places"
fi
# The page's font is a link to the system's: its copy is the one file that is served.
cp -RL "$site" "$run/site"
cp "$program" "$run/app/briq-req"
cp "$picture" "$run/app/briq-req.dat"
cp "$caller" "$run/app/briq-req-web-caller"
{
    # Lines as the form reads them: a byte-order mark skipped, CR LF or a CR alone a line's
    # end (a file saved on another system), so that no line of the two given here is left.
    sed '1s/^\xef\xbb\xbf//' "$settings" | tr '\r' '\n' |
        grep -iv '^[[:space:]]*\(archiveFolder\|idleMinutes\)[[:space:]]*=' || true
    echo "archiveFolder = $requests"
    echo "idleMinutes = $idle"
} > "$run/app/briq-req.ini"
chmod -R a+rX "$run/app" "$run/site"
made_requests=""
[ -d "$requests" ] || made_requests=yes
mkdir -p "$requests"
made_kept=""
[ -d "$kept" ] || made_kept=yes
mkdir -p "$kept" || fail "cannot make $kept, for requests the archive cannot take (WEB_KEPT)"
if [ -n "$as_service" ]; then
    chown "$user" "$run/callers" "$run/places"
    # A folder made here is the service's; one that was there already keeps its owner.
    [ -z "$made_requests" ] || chown "$user" "$requests"
    [ -z "$made_kept" ] || chown "$user" "$kept"
    $as_service test -x "$run/app/briq-req" -a -w "$run/callers" ||
        fail "user '$user' cannot reach $run: set TMPDIR to a folder it can enter"
    $as_service test -w "$requests" -a -x "$requests" ||
        fail "user '$user' cannot write in $requests (WEB_REQUESTS)"
    $as_service test -w "$kept" -a -x "$kept" ||
        fail "user '$user' cannot write in $kept (WEB_KEPT)"
fi
chmod 700 "$run/callers" "$run/places"

echo "Serving the form on http://$address:$port/ (Ctrl-C stops)."
echo "Requests are kept in $requests"
echo "Callers whose idle limit passes ($idle minutes) are let go; hosts served: $origins"

# Its own process group, so that stopping reaches the callers too; SIGINT back to the default
# that a background job loses, so that websocketd's signal to a caller's process arrives.
# --sameorigin: a page from elsewhere cannot open the form; --origin: nor one of the page's
# own that was asked for by a name the service was not started for. --maxforks leaves room
# for the callers over the limit to be told that the form is busy (past it, the page says so).
# Text mode, not --binary: websocketd reads a binary caller through a 10 MB buffer of its own,
# a text one line by line (the caller writes each burst as one line of base64).
# shellcheck disable=SC2086
env --default-signal=INT,QUIT setsid $as_service websocketd \
    --address="$address" --port="$port" --staticdir="$run/site" --sameorigin \
    --origin="$origins" --maxforks=$((callers + 8)) --passenv=PATH -- \
    "$run/app/briq-req-web-caller" "$run" "$callers" "$kept" &
server=$!
wait "$server"
