#!/usr/bin/env bash
# The backup by date from the whole list: the bkup button opens the date
# keypad, 2020 and OK copy the recordings of 2020 (not those of 2019) into
# the backup folder while the progress dialog runs; the copies are
# byte-identical. The same backup run again copies nothing new and leaves the
# copies untouched; no partial copy is ever left in the folder. The backup
# folder lies on the recordings' own disk, so each run is asked about first.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
start_x

prog="$work/prog"
usb="$work/usb"
mkdir -p "$prog/gazou" "$usb"
start_democam "$prog/Tarvix2config.ini"
set_setting "$prog/Tarvix2config.ini" "BackupFolder:" "$usb"

list="$prog/Tarvix2list.txt"
: >"$list"
for name in 0000000120191231235959 0000000120200101000000 0000000220201205101010; do
  ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=30 -t 1 -c:v wmv2 -f asf \
    "$prog/gazou/$name.wmv" || fail "ffmpeg could not make a recording"
  printf '%s<tvx>%s<tvx> 01s<tvx><tvx>%s\r\n' "${name:0:8}" "${name:8}" "$prog/gazou/$name.wmv" >>"$list"
done
# One recording has its head track beside it; it goes with it.
printf 'frame,time_s,source,posture,w,x,y,z\n0,0.000,board,supine,1.000000,0.000000,0.000000,0.000000\n' \
  >"$prog/gazou/0000000220201205101010.head.csv"

backup_2020() {
  local ended dates
  ended=$(log_lines "backup ended")
  click bkup
  dates=$(wait_window '^Backup / Year Month Day$') || fail "the date keypad did not open"
  xdotool windowfocus --sync "$dates" key Delete type 2020
  xdotool key Return
  # The backup folder lies on the recordings' own disk here: asked first.
  local question
  question=$(wait_message_box) || fail "no question before a backup onto the recordings' disk"
  xdotool windowfocus --sync "$question" key Return
  local progress
  progress=$(wait_window '^BackUP$') || fail "the progress dialog did not open"
  wait_for 20 test -f "$usb/0000000220201205101010.wmv" || fail "nothing arrived in the backup folder"
  # The next run is refused while this one runs.
  wait_for 20 log_grew "backup ended" "$ended" || fail "the backup did not end"
  xdotool windowfocus --sync "$progress" key Escape
  wait_for 5 bash -c "! xdotool search --onlyvisible --name '^BackUP$' >/dev/null 2>&1" ||
    fail "the progress dialog did not close"
}

start_program "$prog"
leave_keypad_for_review  # no recording: Review
open_all_list
backup_2020
for name in 0000000120200101000000 0000000220201205101010; do
  cmp "$prog/gazou/$name.wmv" "$usb/$name.wmv" || fail "$name.wmv is not an exact copy"
done
[ ! -e "$usb/0000000120191231235959.wmv" ] || fail "a recording of 2019 was copied"
cmp "$prog/gazou/0000000220201205101010.head.csv" "$usb/0000000220201205101010.head.csv" ||
  fail "the head track was not backed up with its recording"
[ "$(ls -A "$usb" | wc -l)" -eq 3 ] || fail "backup folder holds: $(ls -A "$usb")"
grep -q "backup ended: 2 copied" "$diagnostics_log" || fail "the track was counted as a recording: $(grep 'backup ended' "$diagnostics_log")"
first=$(stat -c '%i %Y' "$usb"/*)

backup_2020
[ "$(stat -c '%i %Y' "$usb"/*)" = "$first" ] || fail "the second backup touched the copies"
[ "$(ls -A "$usb" | wc -l)" -eq 3 ] || fail "backup folder after the repeat: $(ls -A "$usb")"
no_message_box || fail "a message box appeared after a backup without failures"

quit_and_wait
echo "PASS backup"
