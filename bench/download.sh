#!/usr/bin/env bash
# A download over the loopback from the demo service: ours beside curl -o of the same file, for
# 64 MiB and for 1 GiB. The 1 GiB one must reach half of curl's speed, and the peak memory must not
# grow with the file: the 1 GiB one's within 4 MiB of the 64 MiB one's.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${VEMLA_BIN:-build/bin}
scratch=$(mktemp -d)
"$bin/demo-service" --port 0 >"$scratch/service" &
server=$!
trap 'kill $server; rm -rf "$scratch"' EXIT
until grep -q '^VEMLA_API_HOST=' "$scratch/service"; do sleep 0.1; done
host=$(sed -n 's/^VEMLA_API_HOST=//p' "$scratch/service")

readonly bound_mib=4 least_speed=0.5
peaks=()
for size in $((64 << 20)) $((1 << 30)); do
  url="http://$host/generated/$size.mp4"
  theirs=$(curl -s -o "$scratch/curl.mp4" -w '%{speed_download}' "$url")
  awk -v speed="$theirs" 'BEGIN { printf "curl:  %.0f MiB/s\n", speed / 1048576 }'
  rm -f "$scratch/curl.mp4"
  "$bin/download-bench" "$url" | tee "$scratch/ours"
  peaks+=("$(sed -n 's/.*peak memory \([0-9]*\) MiB.*/\1/p' "$scratch/ours")")
  ours=$(sed -n 's/^vemla: \([0-9]*\) MiB\/s.*/\1/p' "$scratch/ours")
done
awk -v ours="$ours" -v theirs="$theirs" -v least="$least_speed" 'BEGIN {
  ratio = ours * 1048576 / theirs
  printf "speed of 1 GiB against curl: %.2f, at least %.2f: %s\n", ratio, least,
    (ratio >= least ? "meets" : "MISSES")
}'
awk -v small="${peaks[0]}" -v large="${peaks[1]}" -v bound="$bound_mib" 'BEGIN {
  printf "peak memory, 1 GiB against 64 MiB: %+d MiB, at most %+d MiB: %s\n", large - small, bound,
    large - small <= bound ? "meets" : "MISSES"
}'
