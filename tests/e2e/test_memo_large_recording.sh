#!/usr/bin/env bash
# A memo written into a 300 MB recording: the window goes on painting while
# the tag is written (the progress dialog's running time keeps changing on
# screen), then the memo is the file's title, in the list, and the
# recording's packets are all still there. Prints the longest pause seen
# between two changes of the dialog.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
start_x

prog="$work/prog"
mkdir -p "$prog/gazou"
start_democam "$prog/Tarvix2config.ini"
list="$prog/Tarvix2list.txt"
name=0000004220210301090503
big="$prog/gazou/$name.wmv"
# Frames of noise through the recording's own encoder: a real recording the
# encoder cannot shrink, about 0.5 MB a frame at 1920 x 1080.
"$TARVIX_BUILD_DIR/tests/record_frames" "$big" 600 --size 1920x1080 --noise >/dev/null ||
  fail "the large recording could not be made"
size=$(stat -c %s "$big")
[ "$size" -gt 300000000 ] || fail "the recording has only $size bytes"
packets() {
  ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of default=nw=1:nk=1 "$1"
}
before=$(packets "$big")
[ "$before" = 600 ] || fail "the recording holds $before packets, not 600"
printf '%s<tvx>%s<tvx> 20s<tvx><tvx>%s\r\n' "${name:0:8}" "${name:8}" "$big" >"$list"

start_program "$prog"
xdotool windowfocus --sync "$keypad" key Escape  # no recording: Review
sleep 0.5
xdotool mousemove $((mx + W / 2 + 90)) $((my + 47)) click 1  # ALL list
sleep 0.5
xdotool mousemove $((mx + 60)) $((my + 143)) click 1  # its only row
sleep 0.3
xdotool key F2
memo=$(wait_window '^set the memo$') || fail "the memo dialog did not open"
xdotool windowfocus --sync "$memo" key ctrl+a type "large memo"
xdotool key Return

# The progress dialog ("thread") while the tag is written: its picture is
# sampled every 10 ms and every change timed until it closes.
if ! progress=$(wait_window '^thread$' 30); then
  title=$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$big")
  [ "$title" = "large memo" ] || fail "no progress dialog, and no memo in the file"
  echo "SKIP: the memo was written within the second before a progress dialog shows"
  exit 77
fi
read -r changes longest <<<"$(python3 "$(dirname "$0")/watch_window.py" "$progress")"
echo "progress dialog: $changes changes, longest pause between two ${longest} ms"
[ "${changes:-0}" -ge 3 ] || fail "the progress dialog changed only ${changes:-0} times: the window froze"

wait_for 30 grep -aq "<tvx>large memo<tvx>$big" "$list" || fail "the memo is not in the list"
title=$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$big")
[ "$title" = "large memo" ] || fail "the file's title is '$title'"
[ "$(packets "$big")" = "$before" ] || fail "the recording lost packets"
[ -z "$(ls -A "$prog/gazou" | grep -v "^$name.wmv$")" ] || fail "left behind: $(ls -A "$prog/gazou")"
no_message_box || fail "a message box appeared after the memo write"

xdotool mousemove $((mx + W - 48)) $((my + 57)) click 1  # EXIT
wait_exit "$app" 20 || fail "exit status $?"
echo "PASS memo_large_recording"
