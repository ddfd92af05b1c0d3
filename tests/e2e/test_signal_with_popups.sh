#!/usr/bin/env bash
# SIGTERM, SIGINT or SIGHUP while something runs its own event loop on top
# of the main window -- a popup menu, a modal dialog, a message box -- in
# Recording, in Review and in the whole list. Each case: the program closes what is open (as a
# cancel), keeps the recording as a signal always does, and ends within 5 s
# with status 0; the recording is then listed, its file complete, nothing
# is in the trash, and the next start of the program opens its ID keypad
# (no "Now running !").
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
start_x

prog="$work/prog"
mkdir -p "$prog"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"

# The Menu button (top left); waits until its popup is on screen.
open_menu() {
  local before
  before=$(visible_windows)
  click menu
  wait_for 5 more_windows_than "$before" || fail "$case: the Menu popup did not open"
}

# The first row of the ID list (Review), selected by a click.
select_first_row() { select_row 1 id-list; }

# open_on_top WHAT: opens WHAT over the main window and waits until it is
# on screen.
open_on_top() {
  case "$1" in
    menu) open_menu ;;
    about)  # the Menu's last item
      open_menu
      xdotool key Up Return
      wait_window '^Tarvix2$' 10 >/dev/null || fail "$case: About did not open"
      ;;
    help-box)  # the Menu's Help, before About: with no program on the
      # program's own PATH to show the page, a message box says so
      open_menu
      xdotool key Up Up Return
      wait_message_box >/dev/null || fail "$case: no message box"
      ;;
    id-keypad)  # the ID list's row menu, its first item (change ID)
      select_first_row
      local before
      before=$(visible_windows)
      xdotool click 3
      wait_for 5 more_windows_than "$before" || fail "$case: the row menu did not open"
      xdotool key Down Return
      wait_window '^Input NEW ID$' 10 >/dev/null || fail "$case: the change-ID keypad did not open"
      ;;
    memo)  # the whole list's first row
      open_all_list
      select_row 1 all-list at 5%
      xdotool key F2
      wait_window '^set the memo$' 10 >/dev/null || fail "$case: the memo dialog did not open"
      ;;
    delete-box)
      select_first_row
      xdotool key Delete
      wait_message_box >/dev/null || fail "$case: Delete asked nothing"
      ;;
    *) fail "unknown case $1" ;;
  esac
}

# mode   what is open   signal  ID
cases=(
  "recording menu TERM 1101"
  "recording about INT 1102"
  "recording help-box HUP 1103"
  "review menu HUP 1104"
  "review id-keypad TERM 1105"
  "review delete-box INT 1106"
  "all-list memo TERM 1107"
)
for row in "${cases[@]}"; do
  read -r mode what signal id <<<"$row"
  case="$mode, $what, SIG$signal"
  padded=$(printf '%08d' "$id")
  # Started after the one before has ended: a refused start ("Now
  # running !") shows no keypad, and fails here.
  start_program "$prog"
  start_recording "$id"
  record_for 2
  if [ "$mode" != recording ]; then
    xdotool windowfocus --sync "$main" key F2
    wait_for 10 is_red now $bx $by || fail "$case: Review did not come after F2"
  fi
  open_on_top "$what"
  signalled=$(date +%s.%N)
  kill -"$signal" "$app"
  status=0
  wait_exit "$app" 5 || status=$?
  [ "$status" -eq 0 ] || fail "$case: exit status $status"
  took=$(awk -v a="$signalled" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')

  rows=$(catalogue_rows "$prog" "$padded")
  [ "$(grep -c . <<<"$rows")" -eq 1 ] || fail "$case: catalogue rows of $padded: '$rows'"
  file=$(row_file "$rows")
  [ -f "$file" ] || fail "$case: the listed file $file is missing"
  camera_frames "$file" 640 480 "$id" 30 >/dev/null
  [ -z "$(ls -A "$XDG_DATA_HOME/Trash/files" 2>/dev/null)" ] ||
    fail "$case: the trash holds $(ls "$XDG_DATA_HOME/Trash/files")"
  echo "$case: ended within $took s, $file kept and listed"
done

start_program "$prog"  # the last case's end leaves nothing behind either
[ "$(grep -c '<tvx>' "$prog/Tarvix2list.txt")" -eq "${#cases[@]}" ] ||
  fail "catalogue: $(cat "$prog/Tarvix2list.txt")"
kill -TERM "$app"
wait_exit "$app" 5 || fail "the last start: exit status $?"
echo "PASS signal_with_popups"
