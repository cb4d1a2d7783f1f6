#!/usr/bin/env bash
# The start: from the program's exec to the featured list shown with its rows, read off the screen.
# The start must wait two of the request manager's 500 ms ticks, one for the sign-in and one for
# the featured list, so it may take 1.2 × 1000 ms. Five starts, each in a fresh home; the median
# must hold.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/client_session.bash

readonly runs=5 limit_ms=1200
times=()
for ((run = 0; run < runs; ++run)); do
  start_client
  shown=$(wait_screen "${featured_list[@]}")
  times+=($(((shown - started) / 1000000)))
  stop_client
done
printf '%s\n' "${times[@]}" | sort -n | awk -v limit="$limit_ms" '
  { ms[NR] = $1 }
  END {
    median = ms[int((NR + 1) / 2)]
    printf "start to the featured list: median %d ms (%d to %d over %d starts), at most %d ms: %s\n",
      median, ms[1], ms[NR], NR, limit, median <= limit ? "meets" : "MISSES"
  }'
