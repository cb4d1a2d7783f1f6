#!/usr/bin/env bash
# A download over the loopback from the demo service: ours beside curl -o of the same file, for
# 64 MiB and for 1 GiB, so that the peak memory shows whether it grows with the file.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${VEMLA_BIN:-build/bin}
scratch=$(mktemp -d)
"$bin/demo-service" --port 0 >"$scratch/service" &
server=$!
trap 'kill $server; rm -rf "$scratch"' EXIT
until grep -q '^VEMLA_API_HOST=' "$scratch/service"; do sleep 0.1; done
host=$(sed -n 's/^VEMLA_API_HOST=//p' "$scratch/service")

for size in $((64 << 20)) $((1 << 30)); do
  url="http://$host/generated/$size.mp4"
  curl -s -o "$scratch/curl.mp4" -w '%{speed_download}' "$url" |
    awk '{ printf "curl:  %.0f MiB/s\n", $1 / 1048576 }'
  rm -f "$scratch/curl.mp4"
  "$bin/download-bench" "$url"
done
