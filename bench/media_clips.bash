# Sourced by the media benchmarks: a scratch folder for the clips that they make with ffmpeg, and a
# measure of one run of a command beside one of its peer.
# shellcheck disable=SC2034 # for the benchmarks that source this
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
  # The clock is read here as well, since time's own elapsed figure has only 10 ms.
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S %M' -o "$scratch/time" "$@" >"$scratch/stdout" 2>"$scratch/stderr" || {
    cat "$scratch/stderr" >&2
    return 1
  }
  end=$(date +%s%N)
  awk -v elapsed=$(((end - start) / 1000000)) \
    '{ printf "%.3f %.2f %s\n", elapsed / 1000, $1 + $2, $3 }' "$scratch/time"
}

# usage: compare LABEL "OURS" "PEER" LIMIT... with each of OURS and PEER a line from measure, and
# each LIMIT a ratio that must hold, as elapsed=1 or cpu=1.15: prints both, the ratios and whether
# the limits hold.
compare() {
  local label=$1 ours=$2 peer=$3
  shift 3
  awk -v label="$label" -v ours="$ours" -v peer="$peer" -v limits="$*" 'BEGIN {
    split(ours, o, " "); split(peer, p, " ")
    ratio["elapsed"] = o[1] / (p[1] > 0 ? p[1] : 0.01)
    ratio["cpu"] = o[2] / (p[2] > 0 ? p[2] : 0.01)
    ratio["memory"] = o[3] / p[3]
    verdict = "meets"
    n = split(limits, checks, " ")
    for (i = 1; i <= n; ++i) {
      split(checks[i], check, "=")
      if (ratio[check[1]] > check[2]) verdict = "MISSES " checks[i]
    }
    printf "%-14s ours %6.3f s, cpu %6.2f s, %4.0f MB | peer %6.3f s, cpu %6.2f s, %4.0f MB | ratio %.2f, cpu %.2f, memory %.2f: %s\n",
      label, o[1], o[2], o[3] / 1024, p[1], p[2], p[3] / 1024,
      ratio["elapsed"], ratio["cpu"], ratio["memory"], verdict
  }'
}
