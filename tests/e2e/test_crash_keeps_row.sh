#!/usr/bin/env bash
# A recording stopped a moment before the program dies (SIGKILL: no shutdown,
# no save at exit) is still in the catalogue at the next start: its row is in
# "Tarvix2list.txt", its file is a complete WMV2 video, and the lists of the
# restarted program show it. The camera is the demo camera over HTTP.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
start_x

prog="$work/prog"
mkdir -p "$prog"
start_democam "$prog/Tarvix2config.ini"


start_program "$prog"
start_recording 12345
record_for 3
xdotool windowfocus --sync "$main" key F2
wait_for 5 is_red now $bx $by || fail "Review: the record button did not come back after F2"
kill -9 "$app"
wait "$app" 2>/dev/null || true

list="$prog/Tarvix2list.txt"
[ -f "$list" ] || fail "no catalogue file after the stop"
row=$(grep -a '^00012345<tvx>' "$list" || true)
[ "$(printf '%s\n' "$row" | grep -c .)" -eq 1 ] || fail "catalogue rows of 00012345: $(cat -A "$list")"
[[ "$row" == *$'<tvx>0<tvx><tvx>'"$prog"/gazou/00012345*.wmv$'\r' ]] ||
  fail "the row is not the new recording's: $(printf '%s' "$row" | cat -A)"
video=${row##*<tvx>}
video=${video%$'\r'}
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$video")" = wmv2 ] ||
  fail "the recording is not a WMV2 video"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of csv=p=0 "$video")
[ "${frames:-0}" -gt 10 ] || fail "the recording has ${frames:-no} frames"

# The next start lists it: the ID list of 12345 and the whole list.
start_program "$prog"
xdotool windowfocus --sync "$keypad" type 12345
xdotool key Escape  # no new recording: Review with that ID's recordings
wait_for 10 window_gone '^Input ID$' || fail "Escape did not close the ID keypad"
wait_for 5 row_has_text 1 id-list || fail "the ID list does not show the recording"
open_all_list
wait_for 5 row_has_text 1 all-list || fail "the whole list does not show the recording"
quit_and_wait
grep -aq "^00012345<tvx>" "$list" || fail "the row is gone after a normal exit"
echo "PASS crash_keeps_row"
