#!/usr/bin/env bash
# Fifty rounds of a video's details, playing it to its first picture, and back to the featured list,
# by pen events that xdotool sends to the real program; the resident memory after rounds 5, 10, 20,
# 30, 40 and 50. Flat after the first five means round 50's within 8 MiB (some 10 %) of round 5's.
# A single round's figure lies anywhere in a band of some 9 MiB, with what the allocator keeps of
# the last round's threads, but after the first ten rounds the band stays where it is: memory that
# each round kept, even a fifth of a MiB, would pass the bound by round 50.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/client_session.bash

readonly rounds=50 bound_kib=8192
resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$client/status"; }

start_client
wait_screen "${featured_list[@]}" >/dev/null
declare -A resident
for ((round = 1; round <= rounds; ++round)); do
  tap "${first_row[@]}"
  wait_screen "${video_details[@]}" >/dev/null
  tap "${play_clear[@]}"
  wait_screen "${first_picture[@]}" >/dev/null
  tap "${player_back[@]}"
  wait_screen "${video_details[@]}" >/dev/null
  tap "${page_back[@]}"
  wait_screen "${featured_list[@]}" >/dev/null
  resident[$round]=$(resident_kib)
done
stop_client

line="resident memory after round"
for round in 5 10 20 30 40 50; do line+=" $round: $((resident[$round] / 1024)) MiB,"; done
growth=$((resident[50] - resident[5]))
echo "${line%,}"
awk -v growth="$growth" -v bound="$bound_kib" 'BEGIN {
  printf "rounds 5 to 50: %+.1f MiB, at most %+.0f MiB: %s\n", growth / 1024, bound / 1024,
    growth <= bound ? "meets" : "MISSES"
}'
