#!/usr/bin/env bash
# Playing 30 s of 640 × 360 H.264 with MP3 sound under Xvfb: the engine's player drawing into a
# desktop window (play-bench) beside mpv's X11 output at the same picture size. Ours may take no
# more CPU time or memory, and must drop no picture. Both put their sound on a device that only
# keeps time.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/media_clips.bash

make_clip play.mp4 -f lavfi -i testsrc2=size=640x360:rate=25 -f lavfi -i sine=frequency=440 -t 30 \
  -c:v libx264 -preset medium -b:v 1M -g 250 -c:a libmp3lame -b:a 128k

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$scratch"' EXIT
until [[ -s $scratch/display ]]; do sleep 0.1; done
display=$(<"$scratch/display")
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy VEMLA_HOME="$scratch/home"

ours=$(measure "$bin/play-bench" "$scratch/play.mp4")
awk '{ print "play-bench:", $0 ($NF == 0 ? ": meets" : ": MISSES no dropped picture") }' \
  "$scratch/stdout"
peer=$(measure mpv --no-config --vo=x11 --ao=null --geometry=640x360 --really-quiet \
  "$scratch/play.mp4")
compare "play h264+mp3" "$ours" "$peer" cpu=1 memory=1
