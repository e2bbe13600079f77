#!/bin/sh
# One caller's form, started by websocketd for each WebSocket (its standard input and output).
# The caller gets a fresh folder with the picture and the settings, and the form runs there on
# a pseudo-terminal of its own (script(1)). This script reads nothing the caller sends: every
# byte goes through script to the form's terminal. The request's headers, which websocketd
# puts in the environment, are dropped before anything runs.
# Usage: caller.sh RUN_DIR CALLERS
set -u
run=$1
callers=$2
folder=
session=  # script(1), with the form as its one child

# The form is hung up on as a modem line would be: SIGHUP to the form itself, script's one
# child, and script then ends as the form does. (A signal to script would make it wait two
# seconds before it ends.)
hang_up() {
    [ -n "$session" ] || return 0
    children=$(cat "/proc/$session/task/$session/children" 2>/dev/null) || children=""
    if [ -n "$children" ]; then
        # shellcheck disable=SC2086  # process numbers from the kernel, one word each
        kill -HUP $children 2>/dev/null
    else
        kill -TERM "$session" 2>/dev/null
    fi
}

# Whatever ends this script ends the caller's form and removes the caller's folder.
# shellcheck disable=SC2317  # called by the trap
end_caller() {
    hang_up
    [ -n "$folder" ] && rm -rf "$folder"
}
trap end_caller EXIT
trap 'exit 1' HUP INT TERM

# A place among the callers, held by its lock for as long as this script lives.
place=1
while :; do
    if [ "$place" -gt "$callers" ]; then
        printf '\r\n  The form is busy with other callers.\r\n  Please try again in a few minutes.\r\n'
        exit 0
    fi
    exec 9>"$run/places/$place"
    flock -n 9 && break
    place=$((place + 1))
done

folder=$(mktemp -d "$run/callers/caller.XXXXXXXX") || exit 1
cp "$run/app/briq-req.dat" "$run/app/briq-req.ini" "$folder/" || exit 1
cd "$folder" || exit 1

# The caller gone, websocketd closes the input and then signals this script, which hangs up
# on the form. Hence the form runs in the background, where a signal reaches the trap at
# once; the explicit redirection keeps the WebSocket as its input (a background job would
# read /dev/null). The command string is fixed: the program's path comes in through the
# environment.
interrupted=0
trap 'interrupted=1; hang_up' HUP INT TERM
exec 3<&0
# shellcheck disable=SC2016  # expanded by script's shell, from the environment
env -i PATH=/usr/bin:/bin HOME="$folder" SHELL=/bin/sh TERM=xterm-256color \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 BRIQ_REQ="$run/app/briq-req" \
    script -qfec 'stty rows 25 cols 80 && exec "$BRIQ_REQ"' /dev/null <&3 3<&- 9>&- &
session=$!
exec 3<&-
[ "$interrupted" -eq 0 ] || hang_up

while :; do
    interrupted=0
    status=0
    wait "$session" || status=$?
    [ "$interrupted" -eq 1 ] || break
done
session=
exit "$status"
