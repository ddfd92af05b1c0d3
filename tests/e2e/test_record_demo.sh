#!/usr/bin/env bash
# A clinician's recording from the demo camera, driven with the keyboard and
# the mouse: type an ID on the keypad over the live picture, Start capture,
# restart once with F1 (the first file goes to the trash), record about ten
# seconds, stop with F2, then start a second recording and leave it with the
# EXIT button (the partial file goes to the trash too). Then the file left
# in gazou is checked independently: ffprobe for WMV2, 640 x 480 at 30 fps,
# and check_recording for the burnt-in overlay and the demo camera's frame
# numbers running on with the file's frames, repeated or skipped exactly as
# the frame accounting says the pacing did. The catalogue holds its one
# row and the ID history starts with the ID.
#
# With TARVIX_E2E_SHOTS set to a folder, the screenshots of Ready, Recording
# and Review are kept there.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
start_x 1920x1080x24

prog="$work/prog"
mkdir -p "$prog"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"
trash="$XDG_DATA_HOME/Trash/files"

start_program "$prog"

shot() { import -window root "$work/$1.png" 2>/dev/null; }
keep_shot() {
  [ -n "${TARVIX_E2E_SHOTS:-}" ] && mkdir -p "$TARVIX_E2E_SHOTS" && cp "$work/$1.png" "$TARVIX_E2E_SHOTS/"
  return 0
}
# Grey as the demo camera's picture is, not the window's light background.
is_camera_grey() {
  read -r r g b <<<"$(pixel "$@")"
  [ "$r" -lt 200 ] && [ "$r" -gt 20 ] && [ $((r - b)) -lt 15 ] && [ $((b - r)) -lt 15 ]
}
# differs A B GEOMETRY: screenshots A and B differ within GEOMETRY.
differs() {
  local n
  n=$(/usr/bin/compare -metric AE "$work/$1.png[$3]" "$work/$2.png[$3]" null: 2>&1 || true)
  [[ "$n" =~ ^[0-9]+$ ]] || fail "compare $1 $2: $n"
  [ "$n" != "0" ]
}
# Left of the keypad, inside the picture (the screen is 1920 x 1080).
live_x=$((W / 2 - 350))
live_y=540

# Ready: the keypad over the live picture.
wait_for 10 is_camera_grey now $live_x $live_y || fail "Ready: no live picture behind the keypad"
cp "$work/now.png" "$work/ready.png"
keep_shot ready
is_red ready $bx $by || fail "Ready: no red record button"

start_recording 12345

# F1 restarts: a new file, the first one in the trash.
record_for 2
xdotool windowfocus --sync "$main" key F1
wait_for 5 compgen -G "$trash/*.wmv" >/dev/null || true
first=$(cd "$trash" 2>/dev/null && ls -- *.wmv 2>/dev/null)
[ "$(echo "$first" | wc -w)" -eq 1 ] || fail "F1: the first recording is not in the trash: '$(ls "$trash")'"
case "$first" in 00012345*.wmv) ;; *) fail "F1: trashed '$first'" ;; esac

# About ten seconds of recording; the time pane (above the picture) counts.
record_for 4
shot recording
keep_shot recording
is_camera_grey recording $live_x $live_y || fail "Recording: no live picture"
# The band above the picture holds only the time pane.
time_pane_counts() { shot recording2 && differs recording recording2 "900x160+$((mx + 500))+$((my + 100))"; }
wait_for 5 time_pane_counts || fail "Recording: the time pane does not count"

# A click into the middle of the picture's top-left cell (of three by
# three) turns the head figure, drawn in the picture's top left (manual
# head mode); key 5 turns it straight ahead again.
figure="90x90+$((mx + px + 10))+$((my + py + 10))"
xdotool mousemove $((mx + px + pw / 6)) $((my + py + ph / 6)) click 1
figure_turned() { shot turned && differs recording turned "$figure"; }
wait_for 5 figure_turned || fail "Recording: a click on the picture did not turn the head figure"
xdotool windowfocus --sync "$main" key 5
figure_straight() { shot straight && ! differs recording straight "$figure"; }
wait_for 5 figure_straight || fail "Recording: key 5 did not turn the head figure straight ahead"
record_for 3
no_message_box || fail "a message box appeared while recording"
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "Review: the record button is not back after F2"
# The stop has ended once the recording is listed.
wait_for 10 test -n "$(catalogue_rows "$prog" 00012345)" || fail "the recording is not listed"
shot review
keep_shot review
no_message_box || fail "a message box appeared at the stop"
recorded=$(cd "$prog/gazou" && ls -- *.wmv)
[ "$(echo "$recorded" | wc -w)" -eq 1 ] || fail "gazou holds '$(ls "$prog/gazou")'"
[ "$recorded" != "$first" ] || fail "the restarted recording reused the first file's name"

# A second recording left with EXIT: its partial file is not kept.
xdotool windowfocus --sync "$main" key F1
keypad=$(wait_window '^Input ID$') || fail "F1 in Review: no keypad"
start_recording 12345
wait_for 5 test "$(cd "$prog/gazou" && ls -- *.wmv | wc -l)" -eq 2 ||
  fail "second recording: no file being written"
quit_and_wait
# Each recording with its head track.
[ "$(ls "$prog/gazou")" = "$(printf '%s\n' "$(track_of "$recorded")" "$recorded" | sort)" ] ||
  fail "after EXIT gazou holds '$(ls "$prog/gazou")'"
[ "$(cd "$trash" && ls -- *.wmv | wc -l)" -eq 2 ] || fail "after EXIT the trash holds '$(ls "$trash")'"

# The file, checked by independent tools.
file="$prog/gazou/$recorded"
probe=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height,r_frame_rate \
  -of default=nw=1 "$file")
for want in codec_name=wmv2 width=640 height=480 r_frame_rate=30/1; do
  grep -qx "$want" <<<"$probe" || fail "ffprobe: no $want in: $probe"
done
# About ten seconds at the demo camera's 30 frames per second.
report=$("$TARVIX_CHECK_RECORDING" "$file" 640 480 12345 240) || fail "recording check: $report"
echo "$report"

# The catalogue row and the ID history.
list="$prog/Tarvix2list.txt"
[ "$(wc -l <"$list")" -eq 1 ] || fail "catalogue: $(cat "$list")"
grep -qE "^00012345<tvx>[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}<tvx>[^<]*<tvx><tvx>$file"$'\r'"?\$" "$list" ||
  fail "catalogue row: $(cat "$list")"
grep -q $'^ID history:00012345,' "$ini" || fail "ID history: $(grep 'ID history' "$ini")"
# The diagnostics log: one header per run first, the kept recording's frame
# accounting with the frames its file holds, and the trail of the two
# recordings that went to the trash.
runs=$(grep -c " INFO  program started: " "$diagnostics_log")
head -n 1 "$diagnostics_log" | grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:.]{12} INFO  program started: Tarvix2 [0-9.]+, build [^,]+, [^,]+, settings $prog/Tarvix2config.ini, program folder $prog\$" ||
  fail "no header line first: $(head -n 1 "$diagnostics_log")"
[ "$runs" -ge 1 ] || fail "no header line"
stored=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$file")
[[ "$report" =~ ,\ ([0-9]+)\ repeated\ and\ ([0-9]+)\ skipped, ]] || fail "no repeats and skips in: $report"
repeated=${BASH_REMATCH[1]}
skipped=${BASH_REMATCH[2]}
# (A picture dropped after the last one written leaves no gap in the file.)
grep -qE " INFO  record  stopped: $file: [0-9]+ frames from camera \(0 damaged\), $stored stored, paced to 30 fps: $repeated repeated, ($skipped|$((skipped + 1))) dropped, 0 gaps left open \(0\.00 s\), longest encoder wait [0-9]+ ms, camera [0-9]+\.[0-9]{2} fps\$" "$diagnostics_log" ||
  fail "no frame accounting with $stored stored, $repeated repeated and $skipped dropped: $(grep 'record  stopped' "$diagnostics_log")"
# Two recordings to the trash, each with its head track.
[ "$(grep -c " INFO  trash   moved to the trash: $prog/gazou/[0-9]*\.wmv " "$diagnostics_log")" -eq 2 ] &&
  [ "$(grep -c " INFO  trash   moved to the trash: $prog/gazou/[0-9]*\.head\.csv " "$diagnostics_log")" -eq 2 ] ||
  fail "the trash trail: $(grep ' trash ' "$diagnostics_log")"
echo "PASS record_demo"
