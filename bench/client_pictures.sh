#!/usr/bin/env bash
# The featured list's memory with ordinary thumbnails and with 4096 × 4096 ones (a PNG of some
# 80 KB that holds 64 MB of pixels) on every row and every channel's icon: the program's peak and
# resident memory (VmHWM, VmRSS) after it has shown the first 30 rows' pictures and the channels.
# Pictures are decoded at the size at which they are shown, so the oversized ones may cost at most
# 1.25 × the ordinary ones' peak.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly most_ratio=1.25

if [[ ${1:-} != measure ]]; then
  huge=$(mktemp --suffix=.png)
  trap 'rm -f "$huge"' EXIT
  ffmpeg -loglevel error -y -f lavfi -i color=c=0x2266aa:s=4096x4096 -frames:v 1 "$huge"
  ordinary=$("$0" measure)
  oversized=$(service_options="--pictures $huge" "$0" measure)
  read -r ordinary_peak ordinary_resident <<<"$ordinary"
  read -r oversized_peak oversized_resident <<<"$oversized"
  awk -v op="$ordinary_peak" -v or="$ordinary_resident" -v hp="$oversized_peak" \
    -v hr="$oversized_resident" -v size="$(stat -c %s "$huge")" -v most="$most_ratio" 'BEGIN {
    printf "featured list, ordinary pictures: peak %.1f MiB, resident %.1f MiB\n", op / 1024, or / 1024
    printf "featured list, 4096 x 4096 pictures (%d KB each): peak %.1f MiB, resident %.1f MiB\n",
      size / 1000, hp / 1024, hr / 1024
    printf "peak ratio: %.2f (at most %.2f): %s\n", hp / op, most, hp <= most * op ? "meets" : "MISSES"
    exit hp <= most * op ? 0 : 1
  }'
  exit
fi

source bench/client_session.bash
readonly drags=6
memory_kib() { awk -v name="$1:" '$1 == name { print $2 }' "/proc/$client/status"; }

start_client
wait_screen "${featured_list[@]}" >/dev/null
sleep 2
# Six rows a screen: each drag brings the next rows, whose pictures the next run of the loader
# fetches.
for ((drag = 0; drag < drags; ++drag)); do
  xdotool mousemove 240 700 mousedown 1 sleep 0.05 mousemove 240 600 sleep 0.05 \
    mousemove 240 500 sleep 0.05 mousemove 240 400 sleep 0.05 mousemove 240 300 sleep 0.3 mouseup 1
  sleep 1.5
done
tap 144 764
sleep 2
echo "$(memory_kib VmHWM) $(memory_kib VmRSS)"
stop_client >/dev/null
