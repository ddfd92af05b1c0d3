#!/usr/bin/env bash
# The set-ID keypad opens empty, whatever the current ID: the start keypad
# is left with 55 by SET ID, the set-ID button's keypad shows no digit, and
# 4 4 4 7, the keyboard's Clear key (drops the 7) and Enter make 444 the
# current ID and the newest entry of the ID history (not 55444, not 0).
source "$(dirname "$0")/lib.sh"
start_x
map_clear_key

prog="$work/prog"
mkdir -p "$prog"
start_program "$prog"
config="$prog/Tarvix2config.ini"

# The start keypad: 5 5, then SET ID (its bottom-left button; the keypad
# lays itself out, not the window's layout).
xdotool windowfocus --sync "$keypad" type 55
eval "$(xdotool getwindowgeometry --shell "$keypad")"
xdotool mousemove $((X + 73)) $((Y + 415)) click 1
wait_for 10 test -z "$(xdotool search --onlyvisible --name '^Input ID$' 2>/dev/null)" ||
  fail "SET ID did not close the start keypad"

# The set-ID button (the window's top centre, left of the record button).
click set-id
setid=$(wait_window '^Input ID$') || fail "the set-ID button opened no keypad"
# A window is drawn at once: with its keys on screen, its entry is too.
keys_drawn() { [ "$(window_dark_pixels "$setid" 20 120 315 280)" -gt 100 ]; }
wait_for 5 keys_drawn || fail "the set-ID keypad's keys are not drawn"
entry=$(window_dark_pixels "$setid" 20 21 315 66)
[ "$entry" -eq 0 ] || fail "the set-ID keypad opened with digits in its entry ($entry dark pixels)"
xdotool windowfocus --sync "$setid" type 4447
xdotool key Clear
digits_shown() { [ "$(window_dark_pixels "$setid" 20 21 315 66)" -gt 100 ]; }
wait_for 5 digits_shown || fail "typed digits are not shown"
xdotool key Return
wait_for 10 test -z "$(xdotool search --onlyvisible --name '^Input ID$' 2>/dev/null)" ||
  fail "Enter did not close the set-ID keypad"

quit_and_wait
history=$(sed -n 's/^ID history:\(.*\)\r$/\1/p' "$config")
[ "${history%%,*}" = 00000444 ] || fail "the ID history is '$history', not 444 first"
[[ "$history" != *00000055* ]] || fail "SET ID on the start keypad entered 55 in the history"
echo "PASS set_id_keypad"
