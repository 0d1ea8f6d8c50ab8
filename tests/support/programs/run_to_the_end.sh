#!/bin/sh
# Runs one test program and fails it when it ended before GoogleTest finished its run. GoogleTest
# makes the file named by TEST_PREMATURE_EXIT_FILE when it starts and removes it when its run is
# over; the engine's fault report ends the process with exit code 0, so without this check a test
# that faults inside a command would be counted as passed. When ORV_CPU_LOG names a file, the
# program's processor time is appended to it ("test SECONDS PROGRAM", scripts/cpu-report).
program=$1
marker=$(mktemp "${TMPDIR:-/tmp}/orv-test-run.XXXXXX") || exit 1
TEST_PREMATURE_EXIT_FILE="$marker" "$@"
status=$?
if [ -n "${ORV_CPU_LOG:-}" ]; then
    # Fields 16 and 17 of /proc/PID/stat: the waited-for children's user and system time in ticks.
    read -r stat < /proc/$$/stat
    set -- ${stat##*) }
    shift 13
    ticks=$(($1 + $2))
    printf 'test %d.%02d %s\n' $((ticks / 100)) $((ticks % 100)) "${program##*/}" >> "$ORV_CPU_LOG"
fi
if [ -e "$marker" ]; then
    rm -f "$marker"
    echo "run_to_the_end: $program ended (exit code $status) before its tests finished" >&2
    [ "$status" -ne 0 ] && exit "$status"
    exit 1
fi
exit "$status"
