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
  sleep 1
  xdotool windowfocus --sync "$main" key F2
  wait_for 10 is_red now $bx $by || fail "recording $n did not stop"
done
wait_for 10 test "$(catalogue_rows "$prog" 00004242 | wc -l)" -eq 5 ||
  fail "five recordings are not listed: $(cat -A "$prog/Tarvix2list.txt")"
mapfile -t files < <(catalogue_rows "$prog" 00004242 | while read -r row; do row_file "$row"; done)
# The catalogue file lists the oldest first: files[0] is the ID list's top
# row, files[4] the newest, the whole list's top row.

highlight="rgb(48,140,198)"  # the selected row
id_rows="190x80+$((W - 205))+133"
all_rows="380x80+10+133"
picture="40x40+$((W / 2 - 20))+$((H / 2 - 20))"
picture_empty() { share_above now "$picture" "rgb(200,200,255)" 4% 0.9; }
picture_shown() { ! picture_empty; }
# The share of the rectangle GEOMETRY in the selected rows' colour (the
# lists' white does not count, unlike colour_share).
highlight_share() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$1"
  import -window root "$work/rows.png" 2>/dev/null
  /usr/bin/convert "$work/rows.png" -crop "${w}x${h}+$((mx + x))+$((my + y))" +repage \
    -fuzz 8% -fill black +opaque "$highlight" -fill white -opaque "$highlight" \
    -colorspace Gray -format "%[fx:mean]" info:
}
selected_in() { awk -v s="$(highlight_share "$1")" 'BEGIN { exit !(s > 0.1) }'; }
none_selected_in() { ! selected_in "$1"; }
trashed() { ls "$XDG_DATA_HOME/Trash/files" 2>/dev/null | grep -qF "${1##*/}"; }

# click_row X: a click on the first row of the list at client x X.
click_row() { xdotool mousemove $((mx + $1)) $((my + 143)) click 1; }

# after_delete FILE ROWS [review]: FILE went to the trash; nothing is drawn
# selected in ROWS; in Review the picture is cleared.
after_delete() {
  wait_for 10 trashed "$1" || fail "${1##*/} is not in the trash"
  if [ "${3:-}" = review ]; then
    wait_for 5 picture_empty || fail "the deleted recording's picture stays after deleting ${1##*/}"
  fi
  sleep 0.5
  none_selected_in "$2" || fail "a row is drawn selected after deleting ${1##*/}"
}

# next_row_works X ROWS [review]: the first row, clicked once, is selected
# (and in Review shown), and Delete asks about it; the question is cancelled.
# The click is 40 pixels beside X, where the steps around it click: two
# clicks at one place within the double-click interval are a double-click
# (Review opens), and a fast machine gets from one to the other that soon.
next_row_works() {
  click_row $(($1 + 40))
  wait_for 5 selected_in "$2" || fail "the clicked row is not drawn selected"
  if [ "${3:-}" = review ]; then
    wait_for 5 picture_shown || fail "the clicked row's recording is not shown"
  fi
  xdotool key Delete
  local box
  box=$(wait_message_box) || fail "Delete asked nothing about the clicked row"
  xdotool windowfocus --sync "$box" key Escape
  wait_for 5 no_message_box || fail "the question did not close"
}

# Review, ID list: the oldest recording shown, Delete, OK.
click_row $((W - 110))
wait_for 5 picture_shown || fail "the first ID row's recording is not shown"
xdotool key Delete
box=$(wait_message_box) || fail "Delete asked nothing"
xdotool windowfocus --sync "$box" key Return
after_delete "${files[0]}" "$id_rows" review
next_row_works $((W - 110)) "$id_rows" review

# Review, the ID list's row menu: "削除(&D)".
click_row $((W - 110))
wait_for 5 picture_shown || fail "the ID row's recording is not shown"
xdotool mousemove $((mx + W - 110)) $((my + 143)) click 3
sleep 0.5
xdotool key d
after_delete "${files[1]}" "$id_rows" review
next_row_works $((W - 110)) "$id_rows" review

# The whole list: its top row is the newest recording.
xdotool mousemove $((mx + W / 2 + 90)) $((my + 47)) click 1
sleep 1
click_row 60
wait_for 5 selected_in "$all_rows" || fail "the whole list's row is not drawn selected"
xdotool key Delete
box=$(wait_message_box) || fail "Delete asked nothing in the whole list"
xdotool windowfocus --sync "$box" key Return
after_delete "${files[4]}" "$all_rows"
next_row_works 60 "$all_rows"

click_row 60
xdotool mousemove $((mx + 60)) $((my + 143)) click 3
sleep 0.5
xdotool key d
after_delete "${files[3]}" "$all_rows"
next_row_works 60 "$all_rows"

[ -f "${files[2]}" ] || fail "the recording never deleted is gone"
xdotool mousemove $((mx + W - 48)) $((my + 57)) click 1  # EXIT
wait_exit "$app" 20 || fail "exit status $?"
echo "PASS delete_selection"
