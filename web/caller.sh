#!/bin/sh
# One caller's form, started by websocketd for each WebSocket (its standard input and output).
# The caller gets a fresh folder with the picture and the settings, and the form runs there on
# a pseudo-terminal of its own (script(1)). This script reads nothing the caller sends: every
# byte goes through script to the form's terminal. The request's headers, which websocketd
# puts in the environment, are dropped before anything runs.
# Usage: caller.sh RUN_DIR CALLERS KEPT_DIR (the place and the folder follow when it runs
# itself again)
# (and, inside script, caller.sh --session: the form's own side, see below)
set -u

# The form's side, run by script on the form's terminal, in the caller's folder: the form,
# then what becomes of the folder. It outlives the terminal's hang-up (ignored here: the form
# acts on it), so the folder is seen to however the form ends, its caller.sh killed included.
# A request that the form closed complete but could not store in the archive (its status is
# not 0, yet the request file holds something: after any other ending it is empty or gone) is
# the only copy: the folder is moved aside, the service's log (descriptor 4) says where, and
# the caller is told that it arrived, without a path.
session() {
    trap '' HUP TERM
    folder=$(pwd)
    stty rows 25 cols 80 || exit 1
    status=0
    "$BRIQ_REQ" 2>.briq-req.errors 4>&- || status=$?
    if [ "$status" -ne 0 ] && [ -s BRIQREQ.REQ ]; then
        kept="$BRIQ_KEPT/$(basename "$folder")"
        if mv "$folder" "$kept" 2>/dev/null; then
            where=$kept
        else
            : > .keep  # left where it is: caller.sh must not remove it either
            where=$folder
        fi
        echo "web: a caller's request is kept in $where: the archive copy failed ($(tr '\n' ' ' < "$where/.briq-req.errors"))" >&4
        printf '\r\n  The board received your request; the operator will look at it.\r\n'
        exit "$status"
    fi
    # Whatever the form had to say is the caller's, as on any terminal.
    cat .briq-req.errors 2>/dev/null
    cd / && rm -rf "$folder"
    exit "$status"
}
if [ "${1-}" = "--session" ]; then
    session
fi

run=$1
callers=$2
kept=$3
folder=
session=  # script(1), with the form's side as its one child

# The form is hung up on as a modem line would be: SIGHUP to the form's terminal's process
# group (the form and its side, which waits for it), and script then ends as the form does.
# (A signal to script would make it wait two seconds before it ends.)
hang_up() {
    [ -n "$session" ] || return 0
    children=$(cat "/proc/$session/task/$session/children" 2>/dev/null) || children=""
    if [ -n "$children" ]; then
        for child in $children; do
            kill -HUP -- "-$child" 2>/dev/null
        done
    else
        kill -TERM "$session" 2>/dev/null
    fi
}

# Whatever ends this script ends the caller's form. The folder is the form's side's to see
# to once it runs; this script removes it only when the form never started, or its side is
# gone without seeing to it.
# shellcheck disable=SC2317  # called by the trap
end_caller() {
    hang_up
    [ -n "$folder" ] && [ -d "$folder" ] && [ ! -e "$folder/.keep" ] && rm -rf "$folder"
}
trap end_caller EXIT
trap 'exit 1' HUP INT TERM

# A place among the callers, held by its lock on descriptor 9 for as long as this script
# lives, and a fresh folder with the picture and the settings. One process does both: perl
# (on every Debian system), since a flock(1) per place tried would cost caller number k as
# many processes, and mktemp and cp two more for every caller. It locks the place on
# descriptor 9 (a descriptor up to $^F keeps its number when perl opens its handle again,
# and stays open across exec) and runs this script again with the place and the folder after
# its own arguments; the place is 0 when every place is held.
if [ $# -lt 4 ]; then
    exec perl -e '
        my ($run, $callers, @again) = @ARGV;
        $^F = 9;
        open(my $lock, ">&=", 9) or exit 1;
        my $place = 0;
        for my $try (1 .. $callers) {
            open($lock, ">", "$run/places/$try") or exit 1;
            if (flock($lock, 6)) { $place = $try; last }  # LOCK_EX | LOCK_NB
        }
        unless ($place) { close($lock); exec(@again, 0) }
        # As mktemp -d makes it: a name nobody else has, for the owner alone.
        my @letters = ("A" .. "Z", "a" .. "z", 0 .. 9);
        my $folder;
        for (1 .. 100) {
            my $name = "$run/callers/caller." . join("", map { $letters[rand @letters] } 1 .. 8);
            if (mkdir($name, 0700)) { $folder = $name; last }
        }
        exit 1 unless defined $folder;
        for my $file ("briq-req.dat", "briq-req.ini") {
            my ($in, $out);
            my $copied = open($in, "<:raw", "$run/app/$file")
                && open($out, ">:raw", "$folder/$file")
                && do { local $/; print $out scalar(<$in>) }
                && close($out);
            next if $copied;
            unlink("$folder/briq-req.dat", "$folder/briq-req.ini");
            rmdir($folder);
            exit 1;
        }
        exec(@again, $place, $folder);
    ' "$run" "$callers" /bin/sh "$0" "$run" "$callers" "$kept" 9>/dev/null
fi
place=$4
if [ "$place" -eq 0 ]; then
    printf '\r\n  The form is busy with other callers.\r\n  Please try again in a few minutes.\r\n'
    exit 0
fi
folder=$5
cd "$folder" || exit 1

# The caller gone, websocketd closes the input and then signals this script, which hangs up
# on the form. Hence the form runs in the background, where a signal reaches the trap at
# once; the explicit redirection keeps the WebSocket as its input (a background job would
# read /dev/null). script dies with this script (a parent-death signal), however this script
# ends: its terminal's hang-up then ends the form. The command string is fixed: the paths
# come in through the environment.
interrupted=0
gone=0  # the caller went away first
trap 'interrupted=1; gone=1; hang_up' HUP INT TERM
exec 3<&0
# shellcheck disable=SC2016  # expanded by script's shell, from the environment
env -i PATH=/usr/bin:/bin HOME="$folder" SHELL=/bin/sh TERM=xterm-256color \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 BRIQ_REQ="$run/app/briq-req" BRIQ_CALLER="$run/app/caller.sh" \
    BRIQ_KEPT="$kept" \
    setpriv --pdeathsig KILL -- \
    script -qfec 'exec "$BRIQ_CALLER" --session' /dev/null <&3 3<&- 9>&- 4>&2 &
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

# The form ended with the caller still there: the socket is to end with a close frame, which
# websocketd sends only in answer to the caller's own. So the page is told in its terminal's
# stream (an OSC string, which no terminal shows) and closes the socket; websocketd answers
# with its close frame and ends this script's input. A caller that does not close within a
# few seconds is left to websocketd. The place and the folder are seen to first.
if [ "$gone" -eq 0 ]; then
    exec 9>&-
    end_caller
    trap - EXIT
    printf '\033]5379;ended\007'
    exec perl -e '$SIG{ALRM} = sub { exit $ARGV[0] }; alarm 5;
                  1 while sysread(STDIN, my $bytes, 4096); exit $ARGV[0]' "$status"
fi
exit "$status"
