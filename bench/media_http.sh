#!/usr/bin/env bash
# Reading and seeking over HTTP: media-probe reads each clip from the file and from a loopback
# server of static files with byte ranges (busybox httpd), whole and after a seek, beside ffmpeg
# doing the same from the same run. Over HTTP a whole read may take at most three times the read
# from the file plus a second, and a seek at most twice the whole read over HTTP plus a second,
# whatever the size of the tags or of the index.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/media_clips.bash

make_clip tags.flv -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440 \
  -t 10 -c:v libx264 -preset ultrafast -b:v 25M -minrate 25M -maxrate 25M -bufsize 1M \
  -x264-params nal-hrd=cbr -g 50 -c:a libmp3lame
make_clip large.flv -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440 \
  -t 12 -c:v libx264 -preset ultrafast -b:v 100M -minrate 100M -maxrate 100M -bufsize 4M \
  -x264-params nal-hrd=cbr -g 50 -c:a libmp3lame
make_clip index.avi -f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine=frequency=440 \
  -t 600 -c:v mpeg4 -g 50 -c:a libmp3lame

# A free port: the server ends at once when it can't have the one it is given.
server=
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 40000))
  busybox httpd -f -vv -p "127.0.0.1:$port" -h "$scratch" 2>"$scratch/requests" &
  server=$!
  sleep 0.2
  if kill -0 "$server" 2>/dev/null && curl -sfr 0-0 -o /dev/null "http://127.0.0.1:$port/index.avi"
  then break; fi
  server=
done
[[ $server ]] || { echo "no port for the server" >&2; exit 1; }
trap 'kill $server; rm -rf "$scratch"' EXIT

# usage: row LABEL "OURS" "PEER" [REQUESTS]: both figures and our requests to the server.
row() {
  awk -v label="$1" -v ours="$2" -v peer="$3" -v requests="${4:-}" 'BEGIN {
    split(ours, o, " "); split(peer, p, " ")
    printf "%-26s ours %6.3f s, cpu %5.2f s%s | peer %6.3f s, cpu %5.2f s\n", label, o[1], o[2],
      requests == "" ? "" : sprintf(", %d requests", requests), p[1], p[2]
  }'
}

# usage: bound LABEL OURS TIMES BASE: OURS within TIMES × BASE + 1 s.
bound() {
  awk -v label="$1" -v ours="$2" -v times="$3" -v base="$4" 'BEGIN {
    limit = times * base + 1
    printf "%-26s %.3f s, at most %g × %.3f + 1 = %.3f s: %s\n", label, ours, times, base, limit,
      ours <= limit ? "meets" : "MISSES"
  }'
}

# usage: timed SOURCE [SEEK-SECONDS]: ours, then the peer, each one line of measure; ours also
# the count of its requests.
timed() {
  local source=$1 seek=("${@:2}")
  local probe_seek=() peer_seek=()
  ((${#seek[@]})) && probe_seek=(--seek "${seek[0]}") && peer_seek=(-ss "${seek[0]}")
  : >"$scratch/requests"
  ours=$(measure "$bin/media-probe" --quiet "${probe_seek[@]}" "$source")
  requests=$(grep -c 'url:' "$scratch/requests" || true)
  peer=$(measure ffmpeg -v error -nostdin "${peer_seek[@]}" -i "$source" -map 0 -c copy -f null -)
}

for clip in "tags.flv 8" "large.flv 10" "index.avi 500"; do
  read -r name seconds <<<"$clip"
  file="$scratch/$name"
  url="http://127.0.0.1:$port/$name"
  cat "$file" >/dev/null
  timed "$file"
  row "read $name" "$ours" "$peer"
  file_read=$(cut -d' ' -f1 <<<"$ours")
  timed "$url"
  row "read $name, HTTP" "$ours" "$peer" "$requests"
  http_read=$(cut -d' ' -f1 <<<"$ours")
  timed "$file" "$seconds"
  row "seek $name ${seconds} s" "$ours" "$peer"
  timed "$url" "$seconds"
  row "seek $name ${seconds} s, HTTP" "$ours" "$peer" "$requests"
  http_seek=$(cut -d' ' -f1 <<<"$ours")
  bound "read $name, HTTP" "$http_read" 3 "$file_read"
  bound "seek $name, HTTP" "$http_seek" 2 "$http_read"
done
