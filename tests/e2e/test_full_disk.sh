#!/usr/bin/env bash
# The saving folder's file system fills up during a recording. The saving
# folder is a small tmpfs, sized from the program's own room rule (room for
# three minutes at the 320 x 240 capture size) plus a little, so that the
# first recording may start; three seconds in, the test fills it up until
# it refuses to take more. Within about a second of the writer finding the disk full the
# red "RECORDING STOPPED" banner shows over the picture, the recording stops
# into Review with its row, and a message box says so. The file keeps what
# was stored: ffprobe reads it, every frame checks out with consecutive
# camera frames, and the row's length matches its frames. The next Start
# capture is refused (too little free space) with a message box over the
# keypad, which stays open; then the program ends normally.
#
# Mounting needs root or passwordless sudo; without either the test is
# skipped (exit 77). With TARVIX_E2E_SHOTS set to a folder, the screenshot
# of the banner is kept there.

# As root the test runs in a mount namespace of its own: its tmpfs goes away
# with its last process even when the test is killed outright (a ctest
# timeout) before its cleanup can unmount it.
if [ "$(id -u)" -eq 0 ] && [ -z "${TARVIX_OWN_MOUNTS:-}" ] &&
  unshare -m --propagation private true 2>/dev/null; then
  TARVIX_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
room_bin="${TARVIX_RECORDING_ROOM:-${TARVIX_BUILD_DIR:-}/tests/recording_room}"
if ! as_root true 2>/dev/null; then
  echo "SKIP: mounting a tmpfs needs root or passwordless sudo"
  exit 77
fi

disk="$work/disk"
mkdir -p "$disk"
need=$("$room_bin" 320 240) || fail "no room bound from $room_bin"
if ! as_root mount -t tmpfs -o "size=$((need + 2 * 1024 * 1024)),mode=1777" tmpfs "$disk"; then
  echo "SKIP: cannot mount a tmpfs here"
  exit 77
fi
mounts+=("$disk")
free_bytes() { stat -f -c '%a %S' "$disk" | awk '{ printf "%d", $1 * $2 }'; }
now_s() { date +%s.%N; }

start_x
prog="$work/prog"
mkdir -p "$prog"
ini="$prog/Tarvix2config.ini"
run_democam 0 --size 320x240
point_at_democam "$ini" "$democam_port"
set_setting "$ini" "(*)Video Capture size(x,y):" "320,240"
set_setting "$ini" "SaveFolder:" "$disk"

start_program "$prog"
start_recording 12345
record_for 3
# The moment the file system is full (no free block), noted within a few
# hundredths of a second by a watcher of its own: the screenshots below take
# a few tenths of a second each.
(until [ "$(stat -f -c %a "$disk")" -eq 0 ]; do sleep 0.02; done; now_s >"$work/full_at") &
pids+=($!)
# Written until the file system refuses, not sized by arithmetic: the
# recording goes on writing meanwhile, so "free minus a little" may no longer
# fit by the time it is asked for. Large blocks first, then pages for the rest.
fill_up() { dd if=/dev/zero of="$1" bs="$2" oflag=append conv=notrunc status=none 2>/dev/null || true; }
fill_up "$disk/filler" 1M
fill_up "$disk/filler" 4K
[ "$(stat -f -c %a "$disk")" -eq 0 ] || fail "could not fill $disk ($(free_bytes) bytes free)"
filled_at=$(now_s)

# A strip down the middle of the window, from under the top controls to the
# picture's middle: the banner lies across it, and nothing else there is red.
strip="40x$((H / 2 - 90))+$((W / 2 - 20))+90"
seen_at=""
missed_at=""
for _ in $(seq 200); do
  shot_at=$(now_s)
  if share_above now "$strip" "rgb(200,0,0)" 6% 0.1; then
    seen_at=$(now_s)
    break
  fi
  missed_at=$shot_at
done
[ -n "$seen_at" ] || fail "no red banner after filling the disk ($(free_bytes) bytes free)"
cp "$work/now.png" "$work/banner.png"
[ -n "${TARVIX_E2E_SHOTS:-}" ] && mkdir -p "$TARVIX_E2E_SHOTS" && cp "$work/banner.png" "$TARVIX_E2E_SHOTS/"
full_at=$(cat "$work/full_at" 2>/dev/null) || fail "the banner shows, but the file system is not full"
since() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }
# A screenshot grabs the screen some time after it is begun (a few tenths of
# a second, more on a busy machine), so the banner came after the last
# screenshot without it was begun and before the one with it ended.
missed=$(since "${missed_at:-$filled_at}" "$full_at")
echo "the disk was full $(since "$filled_at" "$full_at")s before the filler ended; the banner came" \
  "between $(awk -v d="$missed" 'BEGIN { print (d < 0 ? 0 : d) }')s and" \
  "$(since "$seen_at" "$full_at")s after the file system was full"
# Printed, not judged: on a loaded machine the screenshots themselves lag.
# That the failure is seen within a second of video is checked in frames, by
# the writer's own test.

box=$(wait_message_box 10) || fail "no message box after the failed write"
is_red now $bx $by || fail "not in Review after the failed write: no record button"
grep -q "No space left on device" "$diagnostics_log" || fail "the log does not name the failure: $(cat "$diagnostics_log")"
xdotool windowfocus --sync "$box" key Return

rows=$(catalogue_rows "$prog" 00012345)
[ "$(grep -c . <<<"$rows")" -eq 1 ] || fail "catalogue rows: '$rows'"
file=$(row_file "$rows")
[[ "$file" == "$disk"/* ]] || fail "the row's file $file is not in the saving folder"
is_wmv2 "$file" || fail "the kept file is not a WMV2 video"
frames=$(decoded_frames "$file")
read -r first last <<<"$(camera_frames "$file" 320 240 12345 60)"
echo "kept $frames frames, camera frames $first..$last"

# The next recording is refused over the keypad, which stays open.
xdotool windowfocus --sync "$main" key F1
keypad=$(wait_window '^Input ID$') || fail "F1 in Review: no keypad"
xdotool windowfocus --sync "$keypad" type 12345
xdotool key Return  # Start capture
box=$(wait_message_box 10) || fail "Start capture on a full disk: no message box"
grep -q "recording refused: too little free space" "$diagnostics_log" ||
  fail "the refusal is not the full disk's: $(tail -5 "$diagnostics_log")"
xdotool windowfocus --sync "$box" key Return
wait_for 5 no_message_box || fail "the refusal did not close"
window_gone '^Input ID$' && fail "the keypad closed after the refusal"
is_red now $bx $by || fail "the recording started after the refusal"
leave_keypad_for_review

# The whole list measures the row's length.
click all-list-button
length_measured() { [ "$(row_length "$(catalogue_rows "$prog" 00012345)")" != 0 ]; }
wait_for 5 length_measured || fail "the whole list did not measure the row's length"
length=$(row_length "$(catalogue_rows "$prog" 00012345)")
length_matches "$length" "$frames" || fail "length '$length' for $frames frames"
quit_and_wait
echo "PASS full_disk"
