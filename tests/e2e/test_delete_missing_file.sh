#!/usr/bin/env bash
# A row whose file is gone (a delete moved it to the trash and a crash came
# before the list's write): in the whole list the Delete key says the file
# is missing, and OK removes the row, from the list on screen and from the
# catalogue file; the other recording and its row stay.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
start_x

prog="$work/prog"
mkdir -p "$prog/gazou"
start_democam "$prog/Tarvix2config.ini"
list="$prog/Tarvix2list.txt"
kept="$prog/gazou/0000004220210301090503.wmv"
gone="$prog/gazou/0000004220210302090503.wmv"
"$TARVIX_BUILD_DIR/tests/record_frames" "$kept" 30 --size 320x240 >/dev/null ||
  fail "the recording could not be made"
# The file's last line is the whole list's top row: the missing one.
printf '%s<tvx>%s<tvx> 01s<tvx><tvx>%s\r\n' 00000042 "2021-03-01 09:05" "$kept" \
  00000042 "2021-03-02 09:05" "$gone" >"$list"

start_program "$prog"
leave_keypad_for_review
open_all_list
select_row 1 all-list at 10%
xdotool key Delete
box=$(wait_message_box) || fail "Delete asked nothing"
text=$(message_text "$box")
grep -qF "missing" <<<"$text" || fail "the question does not say the file is missing: '$text'"
grep -qF "$gone" <<<"$text" || fail "the question does not name the file: '$text'"
xdotool windowfocus --sync "$box" key Return
wait_for 10 bash -c "! grep -aqF '$gone' '$list'" || fail "the row is still in the catalogue"
grep -aqF "$kept" "$list" || fail "the other row went too"
[ -f "$kept" ] || fail "the other recording went"
wait_for 5 row_empty 2 all-list || fail "two rows are still shown"
row_has_text 1 all-list || fail "the other row is not shown"
grep -q "row of a missing recording removed: $gone" "$diagnostics_log" || fail "no log line"
quit_and_wait
echo "told: $(head -1 <<<"$text")"
echo "PASS delete_missing_file"
