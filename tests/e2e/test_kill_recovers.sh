#!/usr/bin/env bash
# The program killed outright (SIGKILL: no stop, no row, no trailer) 3, 8
# and 15 seconds into a recording from the demo camera, one run each in the
# same program folder. Every next start adopts the cut recording before the
# keypad opens: the message box is shown, the file is repaired and gets its
# row with its real length. Each file plays (ffprobe), its frames check out,
# its length text is within a second of its decodable frames, and the
# camera frames it ends with are at most about a second older than the one
# the demo camera served at the kill (the writer syncs once a second); the
# loss is printed for each kill. The last start lists the last recording in
# its ID list and ends normally.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
start_x

prog="$work/prog"
mkdir -p "$prog"
start_democam "$prog/Tarvix2config.ini"
# An (empty) catalogue from the start: the first kill comes before any row
# is written, and a folder with recordings but no catalogue at all would be
# offered the rebuild instead of the adoption this test is about.
: >"$prog/Tarvix2list.txt"
max_loss_seconds=1.5

# check_adopted ID SECONDS SERVED: the recording of ID killed after SECONDS,
# when the demo camera served picture SERVED, was adopted whole enough.
check_adopted() {
  local id=$1 at=$2 served=$3 padded rows file frames length first last loss
  padded=$(printf '%08d' "$id")
  rows=$(catalogue_rows "$prog" "$padded")
  [ "$(grep -c . <<<"$rows")" -eq 1 ] || fail "kill at ${at}s: catalogue rows of $padded: '$rows'"
  file=$(row_file "$rows")
  grep -qF "adopted after repair: $file" "$diagnostics_log" || fail "kill at ${at}s: $file not repaired: $(cat "$diagnostics_log")"
  is_wmv2 "$file" || fail "kill at ${at}s: not a WMV2 video"
  frames=$(decoded_frames "$file")
  length=$(row_length "$rows")
  length_matches "$length" "$frames" || fail "kill at ${at}s: length '$length' for $frames frames"
  # The head track survived the kill and was cut to the frames kept.
  track_covers "$file" || fail "kill at ${at}s: the head track does not cover the $frames frames kept: $(tail -2 "$(track_of "$file")")"
  read -r first last <<<"$(camera_frames "$file" 640 480 "$id" $((at * 30 / 2)))"
  loss=$(awk -v s="$served" -v l="$last" 'BEGIN { printf "%.2f", (s - l) / 30 }')
  echo "kill at ${at}s: $frames frames kept (length '$length'), camera frames $first..$last," \
    "served $served at the kill: ${loss}s lost"
  awk -v x="$loss" -v m="$max_loss_seconds" 'BEGIN { exit !(x >= 0 && x <= m) }' ||
    fail "kill at ${at}s: ${loss}s lost, more than ${max_loss_seconds}s"
}

# Starts the program; after a kill, the adoption message comes first.
start_after_kill() {
  launch_program "$prog"
  if [ -n "${killed_id:-}" ]; then
    local box
    box=$(wait_message_box 30) || fail "no adoption message after the kill at ${killed_at}s"
    xdotool windowfocus --sync "$box" key Return
    check_adopted "$killed_id" "$killed_at" "$killed_served"
  fi
  await_main_windows
}

for at in 3 8 15; do
  id=$((at * 1111))
  start_after_kill
  start_recording "$id"
  record_for "$at"  # the kill comes that far into the recording
  kill -KILL "$app"
  killed_served=$(served_frame)
  wait "$app" 2>/dev/null || true
  killed_id=$id
  killed_at=$at
done

start_after_kill
[ "$(grep -c '<tvx>' "$prog/Tarvix2list.txt")" -eq 3 ] || fail "catalogue: $(cat "$prog/Tarvix2list.txt")"
xdotool windowfocus --sync "$keypad" type "$killed_id"
xdotool key Escape  # Review with that ID's recordings
wait_for 10 window_gone '^Input ID$' || fail "Escape did not close the ID keypad"
wait_for 5 row_has_text 1 id-list || fail "the ID list does not show the adopted recording"
quit_and_wait
echo "PASS kill_recovers"
