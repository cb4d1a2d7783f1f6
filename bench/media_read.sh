#!/usr/bin/env bash
# Reading 300 MB of H.264 and MP3 in FLV, MP4 and AVI: media-probe beside ffmpeg copying every
# packet to nowhere. Ours must be no slower.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/media_clips.bash

make_clip read.mp4 -f lavfi -i testsrc2=size=640x360:rate=25 -f lavfi -i sine=frequency=440 \
  -t 600 -fs 300M -vf noise=alls=40:allf=t -c:v libx264 -preset ultrafast -qp 18 -g 50 \
  -c:a libmp3lame -b:a 128k
make_clip read.flv -i "$scratch/read.mp4" -c copy
make_clip read.avi -i "$scratch/read.mp4" -c copy

for container in flv mp4 avi; do
  clip="$scratch/read.$container"
  # Both read from the page cache.
  cat "$clip" >/dev/null
  ours=$(measure "$bin/media-probe" --quiet "$clip")
  peer=$(measure ffmpeg -v error -nostdin -i "$clip" -map 0 -c copy -f null -)
  compare "read $container" "$ours" "$peer" elapsed=1
done
