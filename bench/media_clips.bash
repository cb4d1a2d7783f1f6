# Sourced by the media benchmarks: a scratch folder for the clips that they make with ffmpeg, and a
# measure of one run of a command beside one of its peer.
bin=${VEMLA_BIN:-build/bin}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# usage: make_clip NAME FFMPEG-ARGUMENTS... (the output file is NAME in the scratch folder)
make_clip() {
  local name=$1
  shift
  ffmpeg -v error -nostdin -y "$@" "$scratch/$name"
}

# usage: measure COMMAND... prints "ELAPSED CPU PEAK-KB" of one run; its output is kept in the
# scratch folder's "stdout".
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$scratch/time" "$@" >"$scratch/stdout" 2>"$scratch/stderr" || {
    cat "$scratch/stderr" >&2
    return 1
  }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$scratch/time"
}

# usage: compare LABEL "OURS" "PEER" with each a line from measure: prints both and the ratios.
compare() {
  awk -v label="$1" -v ours="$2" -v peer="$3" 'BEGIN {
    split(ours, o, " "); split(peer, p, " ")
    printf "%-22s ours %6.2f s elapsed %6.2f s cpu %7.0f MB | peer %6.2f s elapsed %6.2f s cpu %7.0f MB | ratio elapsed %.2f cpu %.2f memory %.2f\n",
      label, o[1], o[2], o[3] / 1024, p[1], p[2], p[3] / 1024,
      o[1] / (p[1] > 0 ? p[1] : 0.01), o[2] / (p[2] > 0 ? p[2] : 0.01), o[3] / p[3]
  }'
}
