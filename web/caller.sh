#!/bin/sh
# One caller's form, started by websocketd for each WebSocket (its standard input and output).
# The caller gets a fresh folder with the picture and the settings, and the form runs there on
# a pseudo-terminal of its own (script(1)). This script reads nothing the caller sends: every
# byte goes through script to the form's terminal. The request's headers, which websocketd
# puts in the environment, are dropped before anything runs.
# Usage: caller.sh RUN_DIR CALLERS (the place and the folder follow when it runs itself again)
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

# A place among the callers, held by its lock on descriptor 9 for as long as this script
# lives, and a fresh folder with the picture and the settings. One process does both: perl
# (on every Debian system), since a flock(1) per place tried would cost caller number k as
# many processes, and mktemp and cp two more for every caller. It locks the place on
# descriptor 9 (a descriptor up to $^F keeps its number when perl opens its handle again,
# and stays open across exec) and runs this script again with the place and the folder as
# third and fourth arguments; the place is 0 when every place is held.
if [ $# -lt 3 ]; then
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
    ' "$run" "$callers" /bin/sh "$0" "$run" "$callers" 9>/dev/null
fi
place=$3
if [ "$place" -eq 0 ]; then
    printf '\r\n  The form is busy with other callers.\r\n  Please try again in a few minutes.\r\n'
    exit 0
fi
folder=$4
cd "$folder" || exit 1

# The caller gone, websocketd closes the input and then signals this script, which hangs up
# on the form. Hence the form runs in the background, where a signal reaches the trap at
# once; the explicit redirection keeps the WebSocket as its input (a background job would
# read /dev/null). The command string is fixed: the program's path comes in through the
# environment.
interrupted=0
gone=0  # the caller went away first
trap 'interrupted=1; gone=1; hang_up' HUP INT TERM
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

# The form ended with the caller still there: the socket is to end with a close frame, which
# websocketd sends only in answer to the caller's own. So the page is told in its terminal's
# stream (an OSC string, which no terminal shows) and closes the socket; websocketd answers
# with its close frame and ends this script's input. A caller that does not close within a
# few seconds is left to websocketd. The place is given up first, and perl removes the
# caller's folder (its files, or all of it through rm -rf when it holds more) while it waits.
if [ "$gone" -eq 0 ]; then
    exec 9>&-
    trap - EXIT
    printf '\033]5379;ended\007'
    exec perl -e '
        my ($folder, $status) = @ARGV;
        if (opendir(my $files, $folder)) {
            unlink(map { "$folder/$_" } grep { !/^\.\.?$/ } readdir($files));
        }
        rmdir($folder) or system("rm", "-rf", $folder);
        $SIG{ALRM} = sub { exit $status };
        alarm 5;
        1 while sysread(STDIN, my $bytes, 4096);
        exit $status;
    ' "$folder" "$status"
fi
exit "$status"
