#!/usr/bin/env bash
# Managing a recording with real keys and clicks: the picture dragged onto
# the reference list makes a reference copy, a right-click menu and the
# change-ID keypad move a recording to another ID (the frames rewritten, the
# old file gone), F2 writes a memo into the list and the file's title, and
# Delete with its question moves the file to the trash and drops its rows.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
start_x

prog="$work/prog"
mkdir -p "$prog"
start_democam "$prog/Tarvix2config.ini"
list="$prog/Tarvix2list.txt"

start_program "$prog"
start_recording 4242
record_for 2
xdotool windowfocus --sync "$main" key F2
wait_for 5 is_red now $bx $by || fail "Review: the record button did not come back after F2"
wait_for 10 test -n "$(catalogue_rows "$prog" 00004242)" || fail "no row of 4242: $(cat -A "$list")"
original=$(row_file "$(catalogue_rows "$prog" 00004242)")
[ -f "$original" ] || fail "no recording of 4242: $(cat -A "$list")"
name=${original##*/}
# Its head track beside it: a row per stored frame (the manual head's preset).
track_covers "$original" || fail "the head track does not cover the recording: $(head -3 "$(track_of "$original")")"
cp "$(track_of "$original")" "$work/track"

# The picture dragged onto the reference list (left frame): pressed on the
# one, released on the other.
read -r from_x from_y <<<"$(point_of picture)"
read -r to_x to_y <<<"$(point_of reference-list)"
xdotool mousemove $((mx + from_x)) $((my + from_y)) mousedown 1 \
  mousemove $((mx + (from_x + to_x) / 2)) $((my + from_y)) mousemove $((mx + to_x)) $((my + to_y)) mouseup 1
reference="$prog/gazou/99000000${name:8}"
wait_for 10 test -f "$reference" || fail "no reference copy after the drag"
wait_for 5 grep -aq "^99000000<tvx>.*<tvx>${name:0:16}<tvx>$reference" "$list" ||
  fail "the reference copy's row: $(cat -A "$list")"
cmp "$work/track" "$(track_of "$reference")" || fail "the reference copy has not the recording's head track"

# The whole list; its top row is the reference copy, the second the recording.
open_all_list
# Rows are clicked in the first column, each time at another place of it:
# two clicks at one place within the double-click interval are a
# double-click.
select_row 2 all-list at 10%  # second row
# Its menu: "メモの編集", "ID変更", ... ; the second item.
with_popup right_click row 2 of all-list at 10%
xdotool key Down Down Return
newid=$(wait_window '^Input NEW ID$') || fail "the change-ID keypad did not open"
xdotool windowfocus --sync "$newid" key BackSpace BackSpace BackSpace BackSpace type 77
xdotool key Return
moved="$prog/gazou/00000077${name:8}"
wait_for 30 test ! -f "$original" || fail "the old file is still there after the change of ID"
[ -f "$moved" ] || fail "no file under the new ID"
is_wmv2 "$moved" || fail "the new file is not WMV2"
frames=$(decoded_frames "$moved")
[ "${frames:-0}" -gt 10 ] || fail "the new file has ${frames:-no} frames"
cmp "$work/track" "$(track_of "$moved")" || fail "the head track did not move with the new ID"
[ ! -e "$(track_of "$original")" ] || fail "the old ID's head track stayed behind"
# The catalogue is written in the background, just after the change.
lacks() { ! grep -aq "$1" "$list"; }
wait_for 10 grep -aq "^00000077<tvx>.*<tvx>$moved" "$list" || fail "the moved row: $(cat -A "$list")"
wait_for 10 lacks "^00004242<tvx>" || fail "a row of the old ID remains"
ls "$XDG_DATA_HOME/Trash/files" 2>/dev/null | grep -q "$name" && fail "the old file went to the trash"

# F2 on the selected row: the memo dialog.
select_row 2 all-list at 5%
xdotool key F2
memo=$(wait_window '^set the memo$') || fail "the memo dialog did not open"
xdotool windowfocus --sync "$memo" key ctrl+a type "nystagmus left"
xdotool key Return
wait_for 5 grep -aq "<tvx>nystagmus left<tvx>$moved" "$list" || fail "the memo is not in the list"
title=$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$moved")
[ "$title" = "nystagmus left" ] || fail "the file's title is '$title'"

# Delete asks first; OK moves the file to the trash and drops its rows.
select_row 2 all-list at 10%
xdotool key Delete
box=$(wait_message_box) || fail "Delete asked nothing"
xdotool windowfocus --sync "$box" key Return
wait_for 10 test ! -f "$moved" || fail "the file is still there after Delete"
ls "$XDG_DATA_HOME/Trash/files" | grep -q "${moved##*/}" || fail "the file is not in the trash"
[ ! -e "$(track_of "$moved")" ] || fail "the head track stayed behind after Delete"
cmp "$work/track" "$XDG_DATA_HOME/Trash/files/$(basename "$(track_of "$moved")")" ||
  fail "the head track is not in the trash with its recording"
wait_for 10 lacks "$moved" || fail "the erased recording still has a row"
[ -f "$reference" ] || fail "the reference copy went too"

quit_and_wait
echo "PASS edit_recordings"
