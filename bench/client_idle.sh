#!/usr/bin/env bash
# Idle on a list page: the program's CPU time (user + system, from /proc/PID/stat) over ten seconds
# while the featured list sits on screen with its thumbnails and nothing moves, as a share of one
# core. It must stay under 1 %.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/client_session.bash

readonly settle_s=3 measure_s=10 limit_percent=1
# The 14th and 15th fields: clock ticks in user and system mode.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$client/stat"; }

start_client
wait_screen "${featured_list[@]}" >/dev/null
# For the thumbnails, which the next tick fetches.
sleep "$settle_s"
before=$(cpu_ticks)
sleep "$measure_s"
after=$(cpu_ticks)
awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" -v seconds="$measure_s" \
  -v limit="$limit_percent" 'BEGIN {
    share = 100 * ticks / hz / seconds
    printf "idle on the featured list: %.2f %% of a core (%d clock ticks of %d ms in %d s), under %d %%: %s\n",
      share, ticks, 1000 / hz, seconds, limit, share < limit ? "meets" : "MISSES"
  }'
stop_client
