#!/usr/bin/env bash
# A 300 MB recording and what can happen to it in the middle of the three
# file jobs that copy it whole: a SIGKILL during a memo write, a copy to the
# reference list and a save as; then another program renaming a file over
# the recording, or deleting it, while its memo is written. After each
# kill, the next start removes the hidden working file (and logs it), the
# recording is byte for byte what it was, and the list's memo is the file's
# title. In each race the other program's act stands (its file is not
# destroyed, a deleted recording does not come back), the examiner is told,
# and the list keeps the memo the file has.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
start_x

prog="$work/prog"
gazou="$prog/gazou"
mkdir -p "$gazou"
start_democam "$prog/Tarvix2config.ini"
list="$prog/Tarvix2list.txt"
name=0000004220210301090503
big="$gazou/$name.wmv"
"$TARVIX_BUILD_DIR/tests/record_frames" "$big" 600 --size 1920x1080 --noise >/dev/null ||
  fail "the large recording could not be made"
size=$(stat -c %s "$big")
[ "$size" -gt 300000000 ] || fail "the recording has only $size bytes"
printf '%s<tvx>%s<tvx> 20s<tvx><tvx>%s\r\n' "${name:0:8}" "${name:8}" "$big" >"$list"
sum=$(md5sum <"$big")
title_of() { ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$1"; }
listed_memo() { awk -F'<tvx>' -v p="$1"$'\r' '$5 == p { print $4 }' "$list"; }
others_in_gazou() { ls -A "$gazou" | grep -v "^$name.wmv$" || true; }

# The ALL list with the recording's row selected.
select_recording() {
  leave_keypad_for_review
  open_all_list
  select_row 1 all-list at 10%
}

# kill_when_made FILE WHAT: SIGKILL as soon as FILE (a job's working file)
# exists; a job that ended first (no working file seen) cannot be tested.
kill_when_made() {
  wait_for 60 test -e "$1" || fail "$2: the working file $1 never appeared"
  kill -KILL "$app"
  wait "$app" 2>/dev/null || true
  echo "$2: killed with $(stat -c %s "$1" 2>/dev/null || echo 0) bytes in ${1##*/}"
}

# after_crash WHAT LEFTOVER: the next start removes LEFTOVER and says so in
# the log; the recording is unchanged and alone in its folder, the list's
# memo is the file's title.
after_crash() {
  local what="$1" leftover="$2" before
  before=$(log_lines "removed a working file a crash left: $leftover")
  start_program "$prog"
  wait_for 30 log_grew "removed a working file a crash left: $leftover" "$before" ||
    fail "$what: the start did not remove $leftover: $(tail -3 "$diagnostics_log")"
  [ ! -e "$leftover" ] || fail "$what: $leftover is still there"
  [ -z "$(others_in_gazou)" ] || fail "$what: left in the folder: $(others_in_gazou)"
  [ "$(md5sum <"$big")" = "$sum" ] || fail "$what: the recording changed"
  [ "$(listed_memo "$big")" = "$(title_of "$big")" ] ||
    fail "$what: the list's memo '$(listed_memo "$big")' is not the file's '$(title_of "$big")'"
  no_message_box || fail "$what: a message at start: $(message_text "$(wait_message_box)")"
  leave_keypad_for_review
  quit_and_wait "$what"
  echo "$what: after the next start nothing hidden is left, the recording is whole"
}

# 1. A memo write killed.
start_program "$prog"
select_recording
xdotool key F2
memo=$(wait_window '^set the memo$') || fail "the memo dialog did not open"
xdotool windowfocus --sync "$memo" key ctrl+a type "killed memo"
xdotool key Return
kill_when_made "$gazou/.$name.wmv.tags" "memo"
after_crash "memo" "$gazou/.$name.wmv.tags"
[ -z "$(listed_memo "$big")" ] || fail "memo: the list took a memo the file never got"

# 2. A copy to the reference list killed: the recording shown in Review
# (a double-click in the ALL list), its picture dragged onto the list.
reference="$gazou/99000000${name:8}.wmv"
start_program "$prog"
select_recording
# The double-click beside select_recording's click, so that one is not
# taken as the first of a double-click.
read -r x y <<<"$(point_of row 1 of all-list at 5%)"
xdotool mousemove $((mx + x)) $((my + y)) click --repeat 2 --delay 60 1
review_shows_recording() {
  is_red now "$bx" "$by" &&
    ! share_above now "40x40+$((W / 2 - 20))+$((H / 2 - 20))" "rgb(200,200,255)" 4% 0.9
}
wait_for 10 review_shows_recording || fail "copy to reference: the double-click did not show the recording"
read -r from_x from_y <<<"$(point_of picture)"
read -r to_x to_y <<<"$(point_of reference-list)"
xdotool mousemove $((mx + from_x)) $((my + from_y)) mousedown 1 \
  mousemove $((mx + (from_x + to_x) / 2)) $((my + from_y)) mousemove $((mx + to_x)) $((my + to_y)) mouseup 1
kill_when_made "$gazou/.${reference##*/}.copy" "copy to reference"
after_crash "copy to reference" "$gazou/.${reference##*/}.copy"
[ ! -e "$reference" ] || fail "copy to reference: a copy was named after the kill"
grep -aq "^99000000<tvx>" "$list" && fail "copy to reference: a row of the unfinished copy"

# 3. A save as killed, into a folder of the examiner's choice (found at
# the next start through the file job's note, not by a scan).
mkdir -p "$work/elsewhere"
target="$work/elsewhere/exam.wmv"
start_program "$prog"
select_recording
with_popup right_click row 1 of all-list at 5%
xdotool key Down Down Down Return
dialog=$(wait_window '^Save As$' 10) || fail "save as: no file dialog"
xdotool windowfocus --sync "$dialog" key ctrl+a type "$target"
xdotool key Return
kill_when_made "$work/elsewhere/.exam.wmv.copy" "save as"
after_crash "save as" "$work/elsewhere/.exam.wmv.copy"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "save as: left there: $(ls -A "$work/elsewhere")"

# 4. Races: while the memo is written, another program renames a file over
# the recording, then (the recording back) deletes it. A hard link keeps
# the recording's bytes for the next case and for the check.
other="$work/other.wmv"
"$TARVIX_BUILD_DIR/tests/record_frames" "$other" 30 --size 320x240 >/dev/null ||
  fail "the other file could not be made"
other_sum=$(md5sum <"$other")
ln "$big" "$work/kept.wmv"
race() {
  local what="$1" act="$2" expected="$3"
  start_program "$prog"
  select_recording
  xdotool key F2
  memo=$(wait_window '^set the memo$') || fail "$what: the memo dialog did not open"
  xdotool windowfocus --sync "$memo" key ctrl+a type "raced memo"
  xdotool key Return
  wait_for 60 test -e "$gazou/.$name.wmv.tags" || fail "$what: no tag write was seen"
  eval "$act"
  box=$(wait_message_box) || fail "$what: the examiner was not told"
  text=$(message_text "$box")
  grep -qF "$expected" <<<"$text" || fail "$what: the message says '$text'"
  xdotool windowfocus --sync "$box" key Return
  [ ! -e "$gazou/.$name.wmv.tags" ] || fail "$what: the working file is left"
  [ -z "$(listed_memo "$big")" ] || fail "$what: the list took the memo"
  grep -q "memo tag not written" "$diagnostics_log" || fail "$what: no log line"
  quit_and_wait "$what"
  echo "$what: told '$(head -1 <<<"$text")'"
}
race "renamed over" 'mv "$other" "$big"' "another file took its name"
[ "$(md5sum <"$big")" = "$other_sum" ] || fail "renamed over: the other program's file was destroyed"
[ -z "$(title_of "$big")" ] || fail "renamed over: the other file got the memo"
mv "$work/kept.wmv" "$big"
ln "$big" "$work/kept.wmv"
race "deleted" 'rm "$big"' "is no longer there"
[ ! -e "$big" ] || fail "deleted: the recording came back"
[ "$(md5sum <"$work/kept.wmv")" = "$sum" ] || fail "deleted: the recording's bytes changed"
echo "PASS file_jobs_crash_and_race"
