# Sourced by the benchmarks that drive the real program: an Xvfb of its own whose screen they read
# where the server keeps it (screen-wait), the demo service (with the options in service_options,
# if set), and the program in a fresh home. The screen is 800 × 800, so that the window fits at its
# corner both upright and turned.
# shellcheck disable=SC2034 # for the benchmarks that source this
bin=${VEMLA_BIN:-build/bin}
scratch=$(mktemp -d)
session=()
client=

end_session() {
  [[ -z $client ]] || kill "$client" 2>/dev/null || true
  kill "${session[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap end_session EXIT

Xvfb -displayfd 3 -screen 0 800x800x24 -fbdir "$scratch" -nolisten tcp 3>"$scratch/display" \
  >/dev/null 2>&1 &
session+=($!)
# shellcheck disable=SC2086 # the options are words
"$bin/demo-service" --port 0 ${service_options:-} >"$scratch/service" &
session+=($!)
until [[ -s $scratch/display ]] && grep -q '^DEMO_PASSWORD=' "$scratch/service"; do
  for pid in "${session[@]}"; do
    kill -0 "$pid" 2>/dev/null || { echo "Xvfb or the demo service did not start" >&2; exit 1; }
  done
  sleep 0.05
done
DISPLAY=":$(<"$scratch/display")"
export DISPLAY QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
VEMLA_API_HOST=$(sed -n 's/^VEMLA_API_HOST=//p' "$scratch/service")
export VEMLA_API_HOST
screen=$scratch/Xvfb_screen0

# What shows each screen, as screen-wait's pixel conditions. Each names colours of the skin at
# places that no earlier screen paints with them.
# The featured list with its rows: the second row's background, and no back button.
featured_list=("25,240=1e2129" "30,83=101216")
# A video's details: the back button and the clear stream's play button.
video_details=("30,83=313642" "140,301=f86c0b" "600,30=000000")
# The player, turned, with a picture in the middle of its viewport.
first_picture=("600,30=101216" "400,200!=000000")
# Where the pen goes: the first row, that play button, the player's back button, the page's.
first_row=(240 170)
play_clear=(162 301)
player_back=(289 378)
page_back=(63 83)

# usage: start_client: starts the program in a fresh home; sets client (its pid) and started (the
# time just before, in ns since the epoch). One at a time.
start_client() {
  local home
  home=$(mktemp -d -p "$scratch")
  started=$(date +%s%N)
  VEMLA_HOME=$home "$bin/VemlaMobile" >"$home.log" 2>&1 &
  client=$!
}

# usage: stop_client: ends it as the desktop's close button would, and waits for its window to go.
stop_client() {
  kill "$client"
  wait "$client" || true
  client=
  wait_screen "25,240=000000" >/dev/null
}

# usage: wait_screen CONDITION...: prints the time at which they held, in ns since the epoch.
wait_screen() {
  "$bin/screen-wait" "$screen" "$@"
}

# usage: tap X Y: a pen down and up at a point of the screen.
tap() {
  xdotool mousemove "$1" "$2" click 1
}
