#!/usr/bin/env bash
# Runs one build step and appends the processor time it took, user and system together, to a log:
#   scripts/cpu-meter.sh LOG KIND COMMAND...   appends "KIND SECONDS OUTPUT"
# The build's compile and link rules run through it when ORV_CPU_LOG names a log
# (cmake/build_speed.cmake); scripts/cpu-report sums the log by kind and target. The output is
# the argument after -o, else the command's first word. One short line is appended at a time, so
# the steps that run side by side never interleave their lines.
log=$1
kind=$2
shift 2
"$@"
status=$?
output=$1
previous=
for argument in "$@"; do
  case $previous:$argument in
    -o:*) output=$argument ;;
    *:*.a) [ "$output" = "$1" ] && output=$argument ;;   # an archive: ar qc LIBRARY OBJECTS
  esac
  previous=$argument
done
# Fields 16 and 17 of /proc/PID/stat: the processor time of this shell's waited-for children, user
# and system, in clock ticks (read without starting another process).
read -r stat < /proc/$$/stat
fields=(${stat##*) })
ticks=$((fields[13] + fields[14]))
hz=100
ms=$((ticks * 1000 / hz))
printf '%s %d.%03d %s\n' "$kind" $((ms / 1000)) $((ms % 1000)) "$output" >> "$log"
exit $status
