#!/usr/bin/env bash
# A recording started while the camera is not there yet (the settings name a
# demo camera port nothing listens on): the picture shows the grey "No
# picture from the camera - trying again" frame; a second later the demo
# camera starts on that port and the program, trying every 200 ms, records
# from it. After F2 the row is listed and the file holds only camera frames
# (the waiting picture is never written), consecutive from the first to the
# last, the first from within about a second after the camera started (the
# demo camera numbers its pictures from 0 at its start).
#
# With TARVIX_E2E_SHOTS set to a folder, the screenshot of the waiting
# picture is kept there.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
start_x

prog="$work/prog"
mkdir -p "$prog"
# A port that was free a moment ago, and is free again once the demo camera
# that took it has ended.
run_democam 0
port=$democam_port
kill "$democam_pid"
wait "$democam_pid" || true
point_at_democam "$prog/Tarvix2config.ini" "$port"

start_program "$prog"
start_recording 12345
# Above the waiting text, in the middle of the picture: the waiting
# picture's plain grey (110, 110, 110), not a camera's varying picture.
band="300x90+$((W / 2 - 150))+$((H / 2 - 150))"
wait_for 5 share_above now "$band" "rgb(110,110,110)" 3% 0.95 ||
  fail "no grey waiting picture while the camera is missing ($(colour_share now "$band" "rgb(110,110,110)" 3%))"
cp "$work/now.png" "$work/waiting.png"
[ -n "${TARVIX_E2E_SHOTS:-}" ] && mkdir -p "$TARVIX_E2E_SHOTS" && cp "$work/waiting.png" "$TARVIX_E2E_SHOTS/"

sleep 1  # a second more without the camera: it comes late, not at once
run_democam "$port"
[ "$democam_port" = "$port" ] || fail "the demo camera took port $democam_port, not $port"
record_for 3
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "Review: the record button is not back after F2"
no_message_box || fail "a message box appeared at the stop"

rows=$(catalogue_rows "$prog" 00012345)
[ "$(grep -c . <<<"$rows")" -eq 1 ] || fail "catalogue rows: '$rows'"
file=$(row_file "$rows")
read -r first last <<<"$(camera_frames "$file" 640 480 12345 60)"
echo "first recorded camera frame: $first ($(awk -v f="$first" 'BEGIN { printf "%.2f", f / 30 }')s after the camera started)"
[ "$first" -le 30 ] || fail "the first recorded camera frame $first is more than a second after the camera started"
quit_and_wait
echo "PASS late_camera"
