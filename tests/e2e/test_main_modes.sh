#!/usr/bin/env bash
# Walks the main window through its modes as an examiner would: type an ID on
# the keypad and start, see the Recording control set (stop button), stop and
# see Review (record button, bar), open the whole list, and Quit with the EXIT
# button; the settings then hold the new ID first in the history and the
# list's column widths. The camera's address refuses every connection, so
# the recording gets no frame: at the stop the examiner is told so, no row
# is listed and the empty file is in the trash.
source "$(dirname "$0")/lib.sh"
start_x

prog="$work/prog"
mkdir -p "$prog"
democam="${TARVIX_DEMOCAM:-$TARVIX_BUILD_DIR/tools/democam/democam}"
"$democam" --write-config "$prog/Tarvix2config.ini" --url "http://127.0.0.1:1/?action=stream" ||
  fail "could not write the settings"
start_program "$prog"

is_red now $bx $by || fail "Ready: no red record button at the top centre"

start_recording 12345
no_message_box || fail "Recording: a message box before the stop"

click stop
box=$(wait_message_box 10) || fail "stop: the examiner was not told that nothing was recorded"
xdotool windowfocus --sync "$box" key Return
wait_for 5 is_red now $bx $by || fail "Review: the record button is not back"

open_all_list
is_white now $((W / 2)) $((H / 2)) || fail "AllList: the whole list does not cover the window"
is_red now $bx $by && fail "AllList: the record button still shows"

quit_and_wait

ini="$prog/Tarvix2config.ini"
grep -q $'^ID history:00012345,00000111,' "$ini" || fail "ID history: $(grep 'ID history' "$ini")"
grep -q $'^ListAviColumnSizes:120,220,100,500,500\r$' "$ini" || fail "column widths: $(grep ListAvi "$ini")"
[ "$(wc -l < "$ini")" -eq 18 ] || fail "settings file has $(wc -l < "$ini") lines"
[ -z "$(ls "$prog/gazou")" ] || fail "gazou holds $(ls "$prog/gazou")"
[ ! -s "$prog/Tarvix2list.txt" ] || fail "catalogue: $(cat "$prog/Tarvix2list.txt")"
trashed=$(ls "$XDG_DATA_HOME/Trash/files" 2>/dev/null || true)
case "$trashed" in 00012345*.wmv) ;; *) fail "trash holds '$trashed'" ;; esac
echo "PASS main_modes"
