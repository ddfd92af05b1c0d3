#!/usr/bin/env bash
# A memo written into a 300 MB recording: the window's event loop (which
# paints it) answers all along while the tag is written, then the memo is
# the file's title, in the list, and the recording's packets are all still
# there. Prints how many answers came during the write and the longest wait
# for one.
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
leave_keypad_for_review  # no recording: Review
open_all_list
select_row 1 all-list at 5%  # its only row
xdotool key F2
memo=$(wait_window '^set the memo$') || fail "the memo dialog did not open"
xdotool windowfocus --sync "$memo" key ctrl+a type "large memo"
# While the tag module writes the new file beside the recording, the
# window is asked every 20 ms whether its event loop is alive (the ping a
# window manager sends; answered on the thread that paints): a window
# frozen by the write answers nothing until the write has ended.
python3 "$(dirname "$0")/ping_window.py" "$main" "$prog/gazou/.$name.wmv.tags" 120 \
  "$work/ping.ready" >"$work/ping.out" &
watcher=$!
pids+=($watcher)
wait_for 60 test -f "$work/ping.ready" || fail "the window never answered a ping"
xdotool key Return
wait "$watcher"
read -r answered longest seen <"$work/ping.out"
if [ "$seen" = no ]; then
  title=$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$big")
  [ "$title" = "large memo" ] || fail "no tag write was seen, and no memo is in the file"
  echo "SKIP: the tag write ended between two pings (a filesystem that shares blocks?)"
  exit 77
fi
echo "window answered $answered pings during the write, longest answer ${longest} ms"
[ "${answered:-0}" -ge 3 ] || fail "the window answered ${answered:-0} pings during the write: it froze"

wait_for 30 grep -aq "<tvx>large memo<tvx>$big" "$list" || fail "the memo is not in the list"
title=$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$big")
[ "$title" = "large memo" ] || fail "the file's title is '$title'"
[ "$(packets "$big")" = "$before" ] || fail "the recording lost packets"
[ -z "$(ls -A "$prog/gazou" | grep -v "^$name.wmv$")" ] || fail "left behind: $(ls -A "$prog/gazou")"
no_message_box || fail "a message box appeared after the memo write"

quit_and_wait
echo "PASS memo_large_recording"
