#!/bin/sh
# Runs one test program and fails it when it ended before GoogleTest finished its run. GoogleTest
# makes the file named by TEST_PREMATURE_EXIT_FILE when it starts and removes it when its run is
# over; the engine's fault report ends the process with exit code 0, so without this check a test
# that faults inside a command would be counted as passed.
marker=$(mktemp "${TMPDIR:-/tmp}/orv-test-run.XXXXXX") || exit 1
TEST_PREMATURE_EXIT_FILE="$marker" "$@"
status=$?
if [ -e "$marker" ]; then
    rm -f "$marker"
    echo "run_to_the_end: $1 ended (exit code $status) before its tests finished" >&2
    [ "$status" -ne 0 ] && exit "$status"
    exit 1
fi
exit "$status"
