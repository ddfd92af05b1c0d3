#!/usr/bin/env bash
# The head figure follows the motion board: the simulator plays the board
# into a pseudo-terminal that TARVIX_COM_DEVICE makes COM5, the settings
# name the board and COM5. The recording's head figure turns with the
# board. A click on the port indicator searches one port down; COM5 being
# the only port, it wraps round to COM5 again, and the recording restarts
# on it (the first file to the trash, the second turning like the first).
source "$(dirname "$0")/lib.sh"
start_x 1920x1080x24

prog="$work/prog"
mkdir -p "$prog" "$work/com"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"
set_setting "$ini" "Sensor Mode 0/off 1/Arduino 2/SmartPhone:" 1
set_setting "$ini" "COM-PORT:" 5
export TARVIX_COM_DEVICE="$work/com/com%d"
trash="$XDG_DATA_HOME/Trash/files"

"$(sensorsim_bin)" --board --link "$work/com/com5" --seconds 90 >"$work/sensorsim.out" 2>&1 &
pids+=($!)
wait_for 5 test -L "$work/com/com5" || fail "the simulator made no port: $(cat "$work/sensorsim.out")"

start_program "$prog"
start_recording 5151
record_for 4

# The port indicator shows the port; a click restarts the recording.
click port-indicator
# The restart closes the first file (its trailer) and moves it to the trash:
# on a busy machine that takes a while.
# (with its head track beside it).
trashed_one() { compgen -G "$trash/*.wmv" >/dev/null; }
wait_for 20 trashed_one ||
  fail "the indicator click did not restart the recording: $(tail -n 5 "$diagnostics_log")"
[ "$(cd "$trash" && ls -- *.wmv | wc -l)" -eq 1 ] || fail "the indicator click trashed $(ls "$trash")"
first=$(ls "$trash"/*.wmv)
record_for 5
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "Review: the record button is not back after F2"
quit_and_wait

file=$(ls "$prog"/gazou/*.wmv)
[ "$(echo "$file" | wc -w)" -eq 1 ] || fail "gazou holds '$file'"
for f in "$first" "$file"; do
  read -r turned moves <<<"$(figure_motion "$f")"
  echo "figure of $(basename "$f"): $turned pictures turned from the first, $moves moves"
  [ "$moves" -ge 5 ] || fail "the head figure did not follow the board in $(basename "$f") ($moves)"
done
grep -q $'^COM-PORT:5\r$' "$ini" || fail "the port changed: $(grep 'COM-PORT' "$ini")"
grep -q "board: COM5 ($work/com/com5) opened" "$diagnostics_log" || fail "no board in the log"
echo "PASS head_board"
