#!/usr/bin/env bash
# After a delete nothing looks selected that is not: in Review (the ID list,
# by the Delete key and by its row menu) the picture is cleared and no row
# is drawn selected; in the whole list (Delete key, row menu) no row is drawn
# selected. The next row then works at the first click: it is shown and
# selected, and Delete asks about it.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
start_x

prog="$work/prog"
mkdir -p "$prog"
start_democam "$prog/Tarvix2config.ini"
start_program "$prog"
for n in 1 2 3 4 5; do
  [ "$n" -gt 1 ] && { xdotool windowfocus --sync "$main" key F1; keypad=$(wait_window '^Input ID$') ||
    fail "F1 opened no keypad"; }
  start_recording 4242
  record_for 1
  xdotool windowfocus --sync "$main" key F2
  wait_for 10 is_red now $bx $by || fail "recording $n did not stop"
done
wait_for 10 test "$(catalogue_rows "$prog" 00004242 | wc -l)" -eq 5 ||
  fail "five recordings are not listed: $(cat -A "$prog/Tarvix2list.txt")"
mapfile -t files < <(catalogue_rows "$prog" 00004242 | while read -r row; do row_file "$row"; done)
# The catalogue file lists the oldest first: files[0] is the ID list's top
# row, files[4] the newest, the whole list's top row.

picture_empty() { share_above now "40x40+$((W / 2 - 20))+$((H / 2 - 20))" "rgb(200,200,255)" 4% 0.9; }
picture_shown() { ! picture_empty; }
trashed() { ls "$XDG_DATA_HOME/Trash/files" 2>/dev/null | grep -qF "${1##*/}"; }

# after_delete FILE LIST ROWS_LEFT [review]: FILE went to the trash; in
# Review the picture is cleared; once LIST shows ROWS_LEFT rows (the deleted
# one gone from the view, which is when a view moves its selection), none is
# drawn selected.
after_delete() {
  wait_for 10 trashed "$1" || fail "${1##*/} is not in the trash"
  if [ "${4:-}" = review ]; then
    wait_for 5 picture_empty || fail "the deleted recording's picture stays after deleting ${1##*/}"
  fi
  wait_for 5 row_empty $(($3 + 1)) "$2" || fail "$2 still shows ${1##*/}"
  local n
  for n in $(seq "$3"); do
    row_selected "$n" "$2" && fail "row $n of $2 is drawn selected after deleting ${1##*/}"
  done
  return 0
}

# next_row_works LIST [review]: the first row, clicked once, is selected (and
# in Review shown), and Delete asks about it; the question is cancelled. The
# steps around it click the row at its middle, this one at a quarter of its
# width: two clicks at one place within the double-click interval are a
# double-click (Review opens), and a fast machine gets from one to the next
# that soon.
next_row_works() {
  select_row 1 "$1" at 25%
  if [ "${2:-}" = review ]; then
    wait_for 5 picture_shown || fail "the clicked row's recording is not shown"
  fi
  xdotool key Delete
  local box
  box=$(wait_message_box) || fail "Delete asked nothing about the clicked row"
  xdotool windowfocus --sync "$box" key Escape
  wait_for 5 no_message_box || fail "the question did not close"
}

# Review, ID list: the oldest recording shown, Delete, OK.
click row 1 of id-list
wait_for 5 picture_shown || fail "the first ID row's recording is not shown"
xdotool key Delete
box=$(wait_message_box) || fail "Delete asked nothing"
xdotool windowfocus --sync "$box" key Return
after_delete "${files[0]}" id-list 4 review
next_row_works id-list review

# Review, the ID list's row menu: "削除(&D)".
click row 1 of id-list
wait_for 5 picture_shown || fail "the ID row's recording is not shown"
with_popup right_click row 1 of id-list
xdotool key d
after_delete "${files[1]}" id-list 3 review
next_row_works id-list review

# The whole list: its top row is the newest recording. Its rows are clicked
# in the first column (at 10% of the list's width and 5% beside it).
open_all_list
select_row 1 all-list at 10%
xdotool key Delete
box=$(wait_message_box) || fail "Delete asked nothing in the whole list"
xdotool windowfocus --sync "$box" key Return
after_delete "${files[4]}" all-list 2
select_row 1 all-list at 5%
xdotool key Delete
box=$(wait_message_box) || fail "Delete asked nothing about the clicked row"
xdotool windowfocus --sync "$box" key Escape
wait_for 5 no_message_box || fail "the question did not close"

select_row 1 all-list at 10%
with_popup right_click row 1 of all-list at 10%
xdotool key d
after_delete "${files[3]}" all-list 1
select_row 1 all-list at 5%

[ -f "${files[2]}" ] || fail "the recording never deleted is gone"
quit_and_wait
echo "PASS delete_selection"
