#!/usr/bin/env bash
# A head sensor that goes quiet during a recording is told: the motion
# board pulled out (the simulator's pseudo-terminal gone) and the phone that
# stops sending. Within a few seconds an amber notice covers the head figure
# in the live picture (and, for the board, its port indicator gets an amber
# frame); the
# log says which sensor and for how long. When the sensor sends again both
# go. The file is untouched by either: every frame still carries the head
# figure's disc on its white square. Port 1108 held by another program:
# choosing the phone shows, after the set-up box, a box that says so, and
# the log has it.
e2e_private_network=1  # the phone's port 1108
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
start_x 1920x1080x24

prog="$work/prog"
mkdir -p "$prog" "$work/com"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"
set_setting "$ini" "COM-PORT:" 5
export TARVIX_COM_DEVICE="$work/com/com%d"
sensorsim=$(sensorsim_bin)

amber="rgb(255,160,0)"
# The indicator (client 96, 5) has its frame in the outermost pixels; the
# notice lies over the picture's top left (the layout of a 640 x 480 capture).
# amber_above GEOMETRY SHARE: more than SHARE of the client rectangle is
# amber. Every other pixel goes black first, so the window's light grey is
# never taken for the colour (it lies within the fuzz of white).
amber_above() {
  local w h x y share
  IFS='x+' read -r w h x y <<<"$1"
  share=$(/usr/bin/convert "$work/shot.png" -crop "${w}x${h}+$((mx + x))+$((my + y))" +repage \
    -fuzz 8% -fill black +opaque "$amber" -fill white -opaque "$amber" -colorspace Gray \
    -format "%[fx:mean]" info:)
  awk -v a="$share" -v b="$2" 'BEGIN { exit !(a > b) }'
}
indicator_quiet() { amber_above "4x70+97+12" 0.9; }
notice_shown() { amber_above "200x8+$((px + 40))+$((py + 2))" 0.9; }
shot() { import -window root "$work/shot.png" 2>/dev/null; }
# The port indicator shows only a board's port; the phone's quiet shows in
# the picture alone.
quiet_shown() { shot && { [ "$case" = phone ] || indicator_quiet; } && notice_shown; }
quiet_gone() { shot && ! indicator_quiet && ! notice_shown; }

start_board() {
  "$sensorsim" --board --link "$work/com/com5" >"$work/sensorsim.out" 2>&1 &
  sensor_pid=$!
  pids+=($sensor_pid)
  wait_for 5 test -L "$work/com/com5" || fail "the simulator made no port: $(cat "$work/sensorsim.out")"
}
start_phone() {
  "$sensorsim" --phone --seconds 120 >"$work/sensorsim.out" 2>&1 &
  sensor_pid=$!
  pids+=($sensor_pid)
}
# The Menu's phone item while recording, and its set-up box closed.
choose_phone() {
  with_popup click menu
  xdotool key Down Down Down Return
  box=$(wait_message_box 10) || fail "$case: choosing the phone showed no set-up box"
  xdotool windowfocus --sync "$box" key Return
  # That box gone (another may follow it: the port cannot be opened).
  setup_box_gone() { ! xdotool search --onlyvisible --name '^Tarvix2$' 2>/dev/null | grep -qx "$box"; }
  wait_for 5 setup_box_gone || fail "$case: the set-up box did not close"
}

# case   sensor mode  ID    log name
cases=(
  "board 1 6101 the motion board on COM5"
  "phone 0 6102 the phone on UDP port 1108"
)
for row in "${cases[@]}"; do
  read -r case mode id name <<<"$row"
  set_setting "$ini" "Sensor Mode 0/off 1/Arduino 2/SmartPhone:" "$mode"
  [ "$case" = board ] && start_board
  start_program "$prog"
  start_recording "$id"
  if [ "$case" = phone ]; then
    choose_phone
    # The receiver starts once the set-up box is closed.
    wait_for 30 grep -q "phone: listening on UDP port 1108" "$diagnostics_log" ||
      fail "$case: no receiver: $(tail -n 5 "$diagnostics_log")"
    start_phone
  fi
  sleep 2  # the sensor sends for a while before it goes quiet, as in use
  wait_for 10 quiet_gone || fail "$case: told quiet while the sensor sends: $(tail -n 5 "$diagnostics_log")"

  # Pulled out, or the phone stops sending.
  kill "$sensor_pid"
  wait "$sensor_pid" 2>/dev/null || true
  wait_for 10 quiet_shown || fail "$case: the quiet sensor is not shown"
  [ -n "${TARVIX_E2E_SHOTS:-}" ] && mkdir -p "$TARVIX_E2E_SHOTS" && cp "$work/shot.png" "$TARVIX_E2E_SHOTS/quiet_$case.png"
  wait_for 5 grep -q "head input: nothing from $name for [0-9]*\.[0-9] s" "$diagnostics_log" ||
    fail "$case: no log line: $(tail -n 5 "$diagnostics_log")"
  sleep 2  # quiet for a while before it comes back

  # Plugged in again, or the phone sends again.
  if [ "$case" = board ]; then start_board; else start_phone; fi
  wait_for 10 quiet_gone || fail "$case: the quiet mark stayed after the sensor came back"
  wait_for 5 grep -q "head input: $name sends again after [0-9]*\.[0-9] s" "$diagnostics_log" ||
    fail "$case: no log line for the sensor's return: $(tail -n 5 "$diagnostics_log")"
  grep "head input:" "$diagnostics_log" | tail -n 2
  kill "$sensor_pid" 2>/dev/null || true
  wait "$sensor_pid" 2>/dev/null || true

  xdotool windowfocus --sync "$main" key F2
  wait_for 10 is_red now $bx $by || fail "$case: Review did not come after F2"
  quit_and_wait "$case"
  file=$(row_file "$(catalogue_rows "$prog" "$(printf '%08d' "$id")")")
  # Every frame has the head figure's disc on its white square: the notice
  # was on screen only.
  camera_frames "$file" 640 480 "$id" 60 >/dev/null
  echo "$case: quiet told and cleared; $file clean"
done

# Port 1108 held by another program.
case=port-taken
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
try:
    s.bind(("0.0.0.0", 1108))
except OSError:
    pass  # held by another program already: taken all the same
print("holding", flush=True)
time.sleep(120)
' >"$work/holder.out" &
holder=$!
pids+=($holder)
wait_for 5 grep -q holding "$work/holder.out" || fail "could not hold port 1108"
set_setting "$ini" "Sensor Mode 0/off 1/Arduino 2/SmartPhone:" 0
start_program "$prog"
start_recording 6103
choose_phone
box=$(wait_message_box 10) || fail "$case: no box says that port 1108 cannot be opened"
wait_for 5 grep -q "phone: UDP port 1108 could not be bound" "$diagnostics_log" ||
  fail "$case: no log line: $(tail -n 5 "$diagnostics_log")"
import -window "$box" "$work/port_taken_box.png" 2>/dev/null || true
[ -n "${TARVIX_E2E_SHOTS:-}" ] && cp "$work/port_taken_box.png" "$TARVIX_E2E_SHOTS/" 2>/dev/null
xdotool windowfocus --sync "$box" key Return
wait_for 5 no_message_box || fail "$case: the box did not close"
grep "phone: UDP port 1108\|head input:" "$diagnostics_log" | tail -n 2
kill "$holder"
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "$case: Review did not come after F2"
quit_and_wait "$case"
echo "PASS head_quiet"
