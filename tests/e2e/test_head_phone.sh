#!/usr/bin/env bash
# The head figure follows the phone: while recording, the examiner picks
# the phone from the Menu button (its third item), reads where to send and
# closes the box; the simulator plays the phone app's OSC bundles to
# 127.0.0.1:1108. The recorded file's head figure is straight ahead at the
# start (manual head mode) and turned, and turning, later. The choice is
# stored in the settings at the end.
e2e_private_network=1  # the phone's port 1108
source "$(dirname "$0")/lib.sh"
start_x 1920x1080x24

prog="$work/prog"
mkdir -p "$prog"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"
set_setting "$ini" "Sensor Mode 0/off 1/Arduino 2/SmartPhone:" 0

"$(sensorsim_bin)" --phone --seconds 60 >"$work/sensorsim.out" 2>&1 &
pids+=($!)

start_program "$prog"
start_recording 4242
record_for 2  # the straight-ahead figure in the file's first seconds

with_popup click menu
xdotool key Down Down Down Return
box=$(wait_message_box 10) || fail "choosing the phone showed no setup message"
xdotool windowfocus --sync "$box" key Return
wait_for 5 no_message_box || fail "the setup message did not close"

record_for 5  # the phone's movements recorded
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "Review: the record button is not back after F2"
quit_and_wait

file=$(ls "$prog"/gazou/*.wmv)
[ "$(echo "$file" | wc -w)" -eq 1 ] || fail "gazou holds '$file'"
read -r turned moves <<<"$(figure_motion "$file")"
echo "figure: $turned pictures turned from the first, $moves moves"
[ "$turned" -ge 10 ] || fail "the head figure did not turn with the phone ($turned)"
[ "$moves" -ge 6 ] || fail "the head figure did not follow the phone's movement ($moves)"
grep -q $'^Sensor Mode 0/off 1/Arduino 2/SmartPhone:2\r$' "$ini" ||
  fail "the phone was not stored: $(grep 'Sensor Mode' "$ini")"
grep -q "phone: listening on UDP port 1108" "$diagnostics_log" || fail "no receiver in the log"
echo "PASS head_phone"
