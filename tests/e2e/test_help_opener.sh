#!/usr/bin/env bash
# Help from the picture's menu in Review. With no program on the machine to
# show a web page (no xdg-open, no browser on the PATH) the message says so
# and names the page, which is there; with an opener the page is handed to
# it, and that page tells the clinician what they ask first, without the
# developers' details.
source "$(dirname "$0")/lib.sh"
start_x
page="$(dirname "$TARVIX_BIN")/Tarvix2_Help/tarvix.html"
[ -f "$page" ] || fail "no installed help page at $page"

# run_help BIN_DIR: starts the program with only BIN_DIR on its PATH, goes
# to Review (SET ID) and chooses Help from the picture's menu.
run_help() {
  mkdir -p "$work/prog"
  program_path=$1
  start_program "$work/prog"
  leave_keypad_for_review  # SET ID: Review
  with_popup right_click picture
  xdotool key Down Down Return  # past the separator: "Helpの表示"
}

# No opener at all.
mkdir -p "$work/nothing"
run_help "$work/nothing"
box=$(wait_message_box) || fail "Help said nothing without a program to show the page"
text=$(message_text "$box")
echo "$text"
grep -qF "No program to show the help page was found." <<<"$text" ||
  fail "the message does not say that no program was found"
grep -qF "$page" <<<"$text" || fail "the message does not give the page's path"
grep -qF "no help-file." <<<"$text" && fail "the page is there, yet the message calls it missing"
xdotool windowfocus --sync "$box" key Return
wait_for 5 no_message_box || fail "the message did not close"
quit_and_wait

# An opener: it is given the page, and nothing is said.
mkdir -p "$work/opener"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s"\n' "$work/opened" >"$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
run_help "$work/opener"
wait_for 10 test -s "$work/opened" || fail "the opener was not called"
opened=$(cat "$work/opened")
opened=${opened#file://}
[ "$opened" = "$page" ] || fail "the opener got '$opened', not $page"
no_message_box || fail "a message came with the page"
quit_and_wait

# An opener that finds nothing to show the page with (xdg-open on a machine
# without a browser ends at once with status 3): the examiner is told, and
# the log says why.
mkdir -p "$work/failing"
printf '#!/bin/sh\nexit 3\n' >"$work/failing/xdg-open"
chmod +x "$work/failing/xdg-open"
run_help "$work/failing"
box=$(wait_message_box) || fail "Help said nothing when the opener failed"
grep -qF "No program to show the help page was found." <<<"$(message_text "$box")" ||
  fail "the failed opener's message does not say that no program was found"
grep -q "WARN  help .*xdg-open ended with exit status 3.*$page" "$XDG_STATE_HOME/tarvix2/tarvix2.log" ||
  fail "the log does not say that the opener failed"
xdotool windowfocus --sync "$box" key Return
wait_for 5 no_message_box || fail "the message did not close"
quit_and_wait

# What the page tells, and what it leaves to the README.
for phrase in "以前の患者の録画を開く" "SET ID" "ID の履歴" "setid ボタン" "ダブルクリック" \
  "1時間で自動的に終了" "EXIT (Quit)"; do
  grep -qF "$phrase" "$opened" || fail "the help page lacks '$phrase'"
done
for dev in scripts/ sensorsim democam TARVIX_ XDG_; do
  grep -qF "$dev" "$opened" && fail "the help page still holds the developers' '$dev'"
done
echo "PASS help_opener"
