#!/usr/bin/env bash
# Goggle cameras of 25, 30 and 60 pictures a second: for each, the demo
# camera's beating eye (slow phase 60 px/s to the right, 2 beats a second)
# is recorded for about eight seconds and the file is checked against the
# demo camera's own clock, its picture numbers: ffprobe's length and the
# length the whole list shows are the examination's time within a frame,
# every frame shows the picture of its time (check_recording), the frame
# accounting says how many pictures the pacing to 30 frames a second
# repeated and dropped -- exactly the repeats and skips in the file -- and
# tarvix2-eye measures the slow phase at 60 px/s within 2 %.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
eye_cli="${TARVIX_EYE_CLI:-${TARVIX_BUILD_DIR:-}/src/app/eye_cli/tarvix2-eye}"
[ -x "$eye_cli" ] || fail "no tarvix2-eye at $eye_cli"
export XDG_CACHE_HOME="$work/cache"
start_x 1920x1080x24

# record_at FPS: one recording from a demo camera of FPS pictures a second,
# checked as above.
record_at() {
  local fps=$1 id=$((4200 + $1))
  local prog="$work/prog$fps"
  mkdir -p "$prog"
  run_democam 0 --fps "$fps" --slow-phase 60 --beat left --beat-rate 2 --wander 0
  point_at_democam "$prog/Tarvix2config.ini" "$democam_port"
  start_program "$prog"
  start_recording "$id"
  record_for 8
  xdotool windowfocus --sync "$main" key F2
  wait_for 10 is_red now $bx $by || fail "$fps fps: the record button is not back after F2"
  no_message_box || fail "$fps fps: a message box appeared at the stop"
  local rows file frames duration report first last repeated skipped
  rows=$(catalogue_rows "$prog" "$(printf %08d "$id")")
  [ "$(grep -c . <<<"$rows")" -eq 1 ] || fail "$fps fps: catalogue rows '$rows'"
  file=$(row_file "$rows")

  frames=$(decoded_frames "$file")
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
  [ "$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$file")" = 30/1 ] ||
    fail "$fps fps: the file is not at 30 frames a second"
  report=$("$TARVIX_CHECK_RECORDING" "$file" 640 480 "$id" 150 1 "$fps") ||
    fail "$fps fps: recording check: $report"
  echo "$fps fps: $report"
  [[ "$report" =~ camera\ frames\ ([0-9]+)\ to\ ([0-9]+)\ on\ time,\ ([0-9]+)\ repeated\ and\ ([0-9]+)\ skipped ]] ||
    fail "$fps fps: no camera frames in: $report"
  first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]} repeated=${BASH_REMATCH[3]} skipped=${BASH_REMATCH[4]}
  # (Pictures dropped after the last one written leave no gap in the file:
  # one, or two from a 60-fps camera.)
  grep -qE " INFO  record  stopped: $file: [0-9]+ frames from camera \(0 damaged\), $frames stored, paced to 30 fps: $repeated repeated, ($skipped|$((skipped + 1))|$((skipped + (fps + 29) / 30))) dropped, 0 gaps left open \(0\.00 s\), " "$diagnostics_log" ||
    fail "$fps fps: no frame accounting of $frames stored, $repeated repeated, $skipped dropped: $(grep 'record  stopped' "$diagnostics_log")"

  # The examination ran from the first picture in the file to the stop,
  # which came while the last one was the camera's newest: between LAST and
  # LAST + 1 pictures after the first. ffprobe's length is within a frame
  # of that.
  awk -v d="$duration" -v n="$frames" -v a="$first" -v b="$last" -v f="$fps" 'BEGIN {
      lo = (b - a) / f - 1 / 30; hi = (b - a + 1) / f + 1 / 30
      printf "%d fps: %d frames, %.3f s (ffprobe), examination %.3f to %.3f s\n", f, n, d, lo + 1 / 30, hi - 1 / 30
      exit !(d >= lo && d <= hi && n / 30 >= lo && n / 30 <= hi) }' ||
    fail "$fps fps: the file's length $duration s is not the examination's (camera pictures $first to $last)"

  # The whole list measures and shows the length: whole seconds, cut down.
  click all-list-button
  length_measured() { [ "$(row_length "$(catalogue_rows "$prog" "$(printf %08d "$id")")")" != 0 ]; }
  wait_for 5 length_measured || fail "$fps fps: the whole list did not measure the length"
  local listed
  listed=$(row_length "$(catalogue_rows "$prog" "$(printf %08d "$id")")")
  [[ "$listed" =~ ^\ ?([0-9]+)s$ ]] || fail "$fps fps: listed length '$listed'"
  awk -v s="${BASH_REMATCH[1]}" -v a="$first" -v b="$last" -v f="$fps" 'BEGIN {
      lo = (b - a) / f - 1 / 30; hi = (b - a + 1) / f + 1 / 30
      exit !(s >= int(lo) && s <= int(hi)) }' ||
    fail "$fps fps: listed '$listed' for camera pictures $first to $last"
  echo "$fps fps: listed '$listed'"
  quit_and_wait "$fps fps"
  kill "$democam_pid" 2>/dev/null || true

  # The eye measurement: the slow phase runs right at 60 px/s.
  local json velocity
  json=$("$eye_cli" "$file" 2>"$work/eye$fps.err") || fail "$fps fps: tarvix2-eye: $(cat "$work/eye$fps.err")"
  velocity=$(sed -n 's/.*"slow_phase_horizontal_px_s": \([-0-9.e]*\),/\1/p' <<<"$json" | head -n1)
  [ -n "$velocity" ] || fail "$fps fps: no slow-phase velocity in: $json"
  echo "$fps fps: slow phase $velocity px/s (truth 60)"
  awk -v v="$velocity" 'BEGIN { exit !(v > 60 * 0.98 && v < 60 * 1.02) }' ||
    fail "$fps fps: slow phase $velocity px/s, truth 60 px/s"
}

for fps in ${TARVIX_CAMERA_RATES:-25 30 60}; do
  record_at "$fps"
done
echo "PASS camera_rates"
