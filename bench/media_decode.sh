#!/usr/bin/env bash
# Decoding a minute of 640 × 360 H.264 and FLV1: media-probe --decode beside ffmpeg decoding to
# nowhere on one thread. Ours may take at most 1.15 times the peer's CPU time.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/media_clips.bash

source=(-f lavfi -i testsrc2=size=640x360:rate=25 -t 60)
make_clip h264.mp4 "${source[@]}" -c:v libx264 -preset medium -b:v 1M -g 250
make_clip flv1.flv "${source[@]}" -c:v flv -b:v 1M -g 250

for clip in h264.mp4 flv1.flv; do
  cat "$scratch/$clip" >/dev/null
  ours=$(measure "$bin/media-probe" --decode --quiet "$scratch/$clip")
  peer=$(measure ffmpeg -v error -nostdin -threads 1 -i "$scratch/$clip" -f null -)
  compare "decode ${clip%.*}" "$ours" "$peer" cpu=1.15
done
