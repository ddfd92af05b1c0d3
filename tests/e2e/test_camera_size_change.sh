#!/usr/bin/env bash
# A camera that comes back mid-recording at a size that cannot be recorded:
# recording at 640 x 480 from the demo camera, the camera stops, comes back
# on the same port at 352 x 288 for some seconds, then at 640 x 480 again.
# While it sends 352 x 288 the picture shows the camera's picture with the
# grey banner of a missing camera across its middle (saying it is not
# recorded and why), and the log says when that began and ended. The file
# holds exactly two runs of camera frames: the first camera's up to its
# end, then the third camera's from its start; none of the 352 x 288
# camera's pictures.
#
# With TARVIX_E2E_SHOTS set to a folder, the screenshot of the banner is
# kept there.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
start_x

prog="$work/prog"
mkdir -p "$prog"
run_democam 0
port=$democam_port
point_at_democam "$prog/Tarvix2config.ini" "$port"

start_program "$prog"
start_recording 2020
# Between the manual grid's lines: inside the banner above its text, and the
# camera's picture above the banner (where the waiting picture of a missing
# camera is grey too).
band="$((pw * 26 / 100))x$((ph * 6 / 100))+$((px + pw * 37 / 100))+$((py + ph * 26 / 100))"
above="$((pw * 26 / 100))x$((ph * 15 / 100))+$((px + pw * 37 / 100))+$((py + ph * 5 / 100))"
grey="rgb(110,110,110)"
shot() { import -window root "$work/shot.png" 2>/dev/null; }
# The demo camera's own background is a grey near it, never exactly it.
banner_shown() { shot && share_above shot "$band" "$grey" 0.5% 0.95 && ! share_above shot "$above" "$grey" 0.5% 0.9; }
banner_gone() { shot && ! share_above shot "$band" "$grey" 0.5% 0.5; }

stop_democam() {
  kill "$democam_pid"
  wait "$democam_pid" 2>/dev/null || true
}
now_s() { date +%s.%N; }

record_for 3
first_end=$(served_frame)
stop_democam
sleep 1  # a second without a camera, as when one is unplugged for another
run_democam "$port" --size 352x288
[ "$democam_port" = "$port" ] || fail "the small camera took port $democam_port, not $port"
small_start=$(now_s)
small_clock=$(date +%H:%M:%S.%3N)
# Each screenshot's start is noted: the banner appeared after the start of
# the last one without it and before the end of the first one with it.
missed_began=""
banner_timed() {
  local began
  began=$(now_s)
  if banner_shown; then
    shown=$(now_s)
    return 0
  fi
  missed_began=$began
  return 1
}
wait_for 10 banner_timed || fail "no banner while the camera sends 352 x 288 (band $(colour_share shot "$band" "$grey" 0.5%), above $(colour_share shot "$above" "$grey" 0.5%))"
cp "$work/shot.png" "$work/banner.png"
[ -n "${TARVIX_E2E_SHOTS:-}" ] && mkdir -p "$TARVIX_E2E_SHOTS" && cp "$work/banner.png" "$TARVIX_E2E_SHOTS/"
echo "banner seen $(awk -v a="$small_start" -v b="$shown" 'BEGIN { printf "%.2f", b - a }') s after the 352 x 288 camera started at $small_clock (its connection and the screenshots included)"
unfit="camera pictures of 352x288 do not fit the capture size 640x480: not recorded"
wait_for 5 grep -q "$unfit" "$diagnostics_log" ||
  fail "no log line for the pictures that do not fit: $(tail -n 5 "$diagnostics_log")"
# From the first picture that did not fit (the log line's time stamp) to the
# banner on screen. Printed, not judged: on a loaded machine the screenshots
# themselves lag.
logged=$(date -d "$(grep -m1 "$unfit" "$diagnostics_log" | cut -c1-23)" +%s.%N)
awk -v l="$logged" -v m="${missed_began:-0}" -v s="$shown" 'BEGIN {
  from = m - l; if (from < 0) from = 0
  printf "the banner came between %.2f and %.2f s after the first picture that did not fit was logged\n", from, s - l }'
sleep 4  # four seconds of pictures that do not fit
stop_democam
run_democam "$port"
wait_for 10 banner_gone || fail "the banner stayed after the camera came back at 640 x 480"
wait_for 10 grep -q "camera pictures fit the capture size again: [0-9]* camera pictures in [0-9]* ms were not recorded" "$diagnostics_log" ||
  fail "no log line for the end of the pictures that did not fit: $(tail -n 5 "$diagnostics_log")"
record_for 2
third_seen=$(served_frame)
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "Review: the record button is not back after F2"
no_message_box || fail "a message box appeared at the stop"
grep "camera pictures" "$diagnostics_log"

rows=$(catalogue_rows "$prog" 00002020)
[ "$(grep -c . <<<"$rows")" -eq 1 ] || fail "catalogue rows: '$rows'"
file=$(row_file "$rows")
report=$("$TARVIX_CHECK_RECORDING" "$file" 640 480 2020 60 2) || fail "recording check: $report"
echo "$report"
# "camera frames A to B, C to D on time": the first camera from its
# start to (at least) where it was seen last, the third one from its start.
[[ "$report" =~ camera\ frames\ ([0-9]+)\ to\ ([0-9]+),\ ([0-9]+)\ to\ ([0-9]+)\ on\ time ]] ||
  fail "not two runs of camera frames: $report"
read -r a b c d <<<"${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
[ "$b" -ge "$first_end" ] || fail "the first camera's frames end at $b, before $first_end"
# The third camera numbers from 0; it is read within about a second of its
# start, and it sent $third_seen pictures by the stop.
[ "$c" -le 30 ] || fail "the third camera's first recorded frame is $c"
[ "$d" -ge "$third_seen" ] || fail "the third camera's frames end at $d, before $third_seen"
echo "recorded: first camera frames $a-$b, third camera frames $c-$d; none of the 352 x 288 camera"
quit_and_wait
echo "PASS camera_size_change"
