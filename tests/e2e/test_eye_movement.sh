#!/usr/bin/env bash
# The eye-movement window end to end: a recording of the demo camera's
# left-beating eye (60 px/s slow phase, 2 beats a second), Review, the window
# opened from the Menu popup, its screenshot showing the trace with quick
# phases, the plot saved as PNG, the trace exported as CSV through the save
# dialog and checked
# against what the demo camera drew: one row per recorded frame, the pupil
# found in nearly all, its horizontal sweep and height those of the truth.
#
# With TARVIX_E2E_SHOTS set to a folder, the window's screenshot is kept there.
source "$(dirname "$0")/lib.sh"
start_x 1920x1080x24

prog="$work/prog"
mkdir -p "$prog"
ini="$prog/Tarvix2config.ini"
truth="$work/truth.csv"
export XDG_CACHE_HOME="$work/cache"
run_democam 0 --slow-phase 60 --beat left --beat-rate 2 --wander 0 --truth "$truth"
point_at_democam "$ini" "$democam_port"
start_program "$prog"

start_recording 4242
record_for 8
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "Review: the record button is not back after F2"
# The recording and its head track.
recorded=$(cd "$prog/gazou" && ls -- *.wmv)
[ "$(echo "$recorded" | wc -w)" -eq 1 ] || fail "gazou holds '$(ls "$prog/gazou")'"

# Menu (top-left button), then its item before the last (About).
with_popup click menu
xdotool key Up Up Return
eye=$(wait_window '^Eye movement' 10) || fail "the eye-movement window did not open"
# The title loses its "(analysing)" once the trace is shown (a few seconds
# for ten seconds of video).
wait_window '^Eye movement - [0-9]{22}\.wmv$' 30 >/dev/null || fail "the analysis did not finish"
eval "$(xdotool getwindowgeometry --shell "$eye")"
# Placed beside the main window, or over its picture: never over a control
# the examiner needs in Review.
for control in menu memo record quit set-id trim erase bar reference-list id-list; do
  read -r cx cy cw ch <<<"$(rect_of "$control")"
  cx=$((mx + cx)) cy=$((my + cy))
  if [ "$X" -lt $((cx + cw)) ] && [ "$cx" -lt $((X + WIDTH)) ] &&
    [ "$Y" -lt $((cy + ch)) ] && [ "$cy" -lt $((Y + HEIGHT)) ]; then
    fail "the eye-movement window (${WIDTH}x${HEIGHT}+$X+$Y) covers $control"
  fi
done
# The share of the window's pixels near a colour (the white background
# first made black, so it never counts).
colour_in_window() {
  /usr/bin/convert "$work/eye_window.png" -fuzz 12% -fill black -opaque white \
    -fill white -opaque "$1" -fuzz 0 -fill black +opaque white -colorspace Gray \
    -format "%[fx:mean]" info:
}
# Measured on a good window (three plots, a one-pixel trace): trace blue about 0.0016,
# quick-phase red 0.0023 (the frame line's darker red lies outside the fuzz).
# The title changes as the trace is handed to the plots, which are drawn
# at their next paint: looked at until they show.
plots_drawn() {
  import -window root "$work/screen.png" 2>/dev/null
  /usr/bin/convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/eye_window.png"
  blue=$(colour_in_window 'rgb(20,60,160)')
  red=$(colour_in_window 'rgb(215,30,30)')
  awk -v a="$blue" -v b="$red" 'BEGIN { exit !(a > 0.001 && b > 0.0012) }'
}
wait_for 10 plots_drawn ||
  fail "no trace and quick phases drawn in the eye-movement window (trace colour share $blue, quick-phase $red)"
if [ -n "${TARVIX_E2E_SHOTS:-}" ]; then
  mkdir -p "$TARVIX_E2E_SHOTS" && cp "$work/eye_window.png" "$TARVIX_E2E_SHOTS/"
fi

# Export the trace: Alt+E, the save dialog, a path typed over the suggestion.
csv="$work/exported.csv"
xdotool windowfocus --sync "$eye" key alt+e
dialog=$(wait_window '^Export the trace as CSV' 10) || fail "no save dialog"
xdotool windowfocus --sync "$dialog" key ctrl+a
xdotool type "$csv"
xdotool key Return
wait_for 10 test -s "$csv" || fail "the CSV was not written"
no_message_box || fail "a message box appeared at the export"

# And the plot as PNG: Alt+P, the same way.
png="$work/exported.png"
xdotool windowfocus --sync "$eye" key alt+p
dialog=$(wait_window '^Save the plot as PNG' 10) || fail "no PNG save dialog"
xdotool windowfocus --sync "$dialog" key ctrl+a
xdotool type "$png"
xdotool key Return
wait_for 10 test -s "$png" || fail "the PNG was not written"
[ "$(identify -format '%m' "$png")" = PNG ] || fail "the saved plot is no PNG"

frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of csv=p=0 "$prog/gazou/$recorded")
head -n1 "$csv" | grep -q '^frame,time_s,found,x_px,y_px' || fail "CSV header: $(head -n1 "$csv")"
rows=$(($(wc -l <"$csv") - 1))
[ "$rows" -eq "$frames" ] || fail "CSV has $rows rows for $frames frames"
# The truth: the sweep of the left-beating eye is 60 px/s x 0.44 s = 26.4 px
# around x 320, at y 240.
read -r found span ymean <<<"$(awk -F, 'NR > 1 && $3 == 1 { n++; if (!lo || $4 < lo) lo = $4;
  if ($4 > hi) hi = $4; y += $5 } END { printf "%d %.2f %.2f", n, hi - lo, y / n }' "$csv")"
read -r tspan <<<"$(awk -F, 'NR > 1 { if (!lo || $2 < lo) lo = $2; if ($2 > hi) hi = $2 }
  END { printf "%.2f", hi - lo }' "$truth")"
echo "frames $frames, found $found, sweep $span px (truth $tspan), mean y $ymean"
[ "$found" -ge $((frames * 95 / 100)) ] || fail "pupil found in only $found of $frames frames"
awk -v a="$span" -v b="$tspan" 'BEGIN { exit !(a > b - 1.5 && a < b + 1.5) }' ||
  fail "sweep $span px, truth $tspan px"
awk -v y="$ymean" 'BEGIN { exit !(y > 239 && y < 241) }' || fail "mean height $ymean, truth 240"

# The trace is cached in the user's cache folder, nothing beside the recording.
ls "$XDG_CACHE_HOME"/tarvix2/eye/*.trace >/dev/null 2>&1 || fail "no cached trace"
[ "$(ls -A "$prog/gazou")" = "$(printf '%s\n' "$(track_of "$recorded")" "$recorded" | sort)" ] ||
  fail "gazou holds $(ls -A "$prog/gazou")"
echo "PASS eye_movement"
