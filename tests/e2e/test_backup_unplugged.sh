#!/usr/bin/env bash
# The backup drive goes away in the middle of a backup. The backup folder is
# a tmpfs of its own (the "drive"); the second recording of the run is a
# named pipe, so the run holds on it at a known point while the drive is
# unmounted lazily, as an unplugged drive is. The run then stops: the message
# box names what was not copied, and nothing lands in the mount point's own
# folder on the system disk. A second backup into the bare mount point (a
# drive not plugged in at all) is asked about first, since that folder lies
# on the recordings' own disk; Cancel copies nothing.
#
# Mounting needs root or passwordless sudo; without either the test is
# skipped (exit 77).
if [ "$(id -u)" -eq 0 ] && [ -z "${TARVIX_OWN_MOUNTS:-}" ] &&
  unshare -m --propagation private true 2>/dev/null; then
  TARVIX_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
if ! as_root true 2>/dev/null; then
  echo "SKIP: mounting a tmpfs needs root or passwordless sudo"
  exit 77
fi

prog="$work/prog"
usb="$work/usb"
mkdir -p "$prog/gazou" "$usb"
if ! as_root mount -t tmpfs -o size=64m,mode=1777 tmpfs "$usb"; then
  echo "SKIP: cannot mount a tmpfs here"
  exit 77
fi
mounts+=("$usb")
start_x
start_democam "$prog/Tarvix2config.ini"
set_setting "$prog/Tarvix2config.ini" "BackupFolder:" "$usb"

list="$prog/Tarvix2list.txt"
: >"$list"
ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=30 -t 1 -c:v wmv2 -f asf "$work/one.wmv" ||
  fail "ffmpeg could not make a recording"
names=()
for i in $(seq 1 12); do names+=("$(printf '%08d' "$i")20200101000000"); done
# The run takes the rows in the list's order, first to last or last to first:
# either way its second file is a pipe.
pipes=("$prog/gazou/${names[1]}.wmv" "$prog/gazou/${names[10]}.wmv")
for name in "${names[@]}"; do
  file="$prog/gazou/$name.wmv"
  if [[ " ${pipes[*]} " == *" $file "* ]]; then mkfifo "$file"; else cp "$work/one.wmv" "$file"; fi
  printf '%s<tvx>%s<tvx> 01s<tvx><tvx>%s\r\n' "${name:0:8}" "${name:8}" "$file" >>"$list"
done

# bkup, 2020, OK; $1: what to answer a question about the disk, if one comes.
start_backup() {
  click bkup
  local dates
  dates=$(wait_window '^Backup / Year Month Day$') || fail "the date keypad did not open"
  xdotool windowfocus --sync "$dates" key Delete type 2020
  xdotool key Return
}

start_program "$prog"
leave_keypad_for_review
open_all_list
start_backup
progress=$(wait_window '^BackUP$') || fail "the progress dialog did not open (or a question came)"
# The first copy is on the drive, under its part's name until the batch is
# named at its end (here when the run finds the drive gone).
arrived() { [ -n "$(ls -A "$usb")" ]; }
wait_for 20 arrived || fail "the first recording did not arrive"
as_root umount -l "$usb" || fail "could not unmount the drive"
# The run either waits in the pipe's open (a writer lets it go on) or saw the
# drive gone before it and ended without opening it.
release_pipe() {
  local pipe
  for pipe in "${pipes[@]}"; do timeout 0.5 bash -c 'exec 3>"$1"' _ "$pipe" 2>/dev/null && return 0; done
  grep -q "backup ended" "$diagnostics_log"
}
wait_for 30 release_pipe || fail "the run neither opened the pipe nor ended"
box=$(wait_message_box 30) || fail "no report after the drive went away"
import -window root "$work/report.png" 2>/dev/null || true
grep -q "backup stopped: the backup folder is no longer on the drive" "$diagnostics_log" ||
  fail "the log does not say why: $(tail -5 "$diagnostics_log")"
grep -q "backup ended: 1 copied, 11 failed, 12 of 12 looked at" "$diagnostics_log" ||
  fail "the log's count: $(grep 'backup ended' "$diagnostics_log")"
[ -z "$(ls -A "$usb")" ] || fail "files landed on the system disk: $(ls -A "$usb")"
xdotool windowfocus --sync "$box" key Return
xdotool windowfocus --sync "$progress" key Escape 2>/dev/null || true
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^BackUP$' >/dev/null 2>&1" ||
  fail "the progress dialog did not close"

# The drive is not plugged in: its mount point is a bare folder on the
# recordings' own disk. Asked first; Cancel copies nothing.
for pipe in "${pipes[@]}"; do rm -f "$pipe" && cp "$work/one.wmv" "$pipe"; done
start_backup
question=$(wait_message_box) || fail "no question before a backup onto the recordings' disk"
started=$(log_lines "backup of ")
xdotool windowfocus --sync "$question" key Escape
wait_for 5 no_message_box || fail "the question stayed"
# The Menu's popup opens only once the program is back in the main window
# (not in a backup's modal progress dialog): then no run has started.
with_popup click menu
xdotool key Escape
window_gone '^BackUP$' && ! log_grew "backup of " "$started" || fail "the backup ran after Cancel"
[ -z "$(ls -A "$usb")" ] || fail "Cancel still copied: $(ls -A "$usb")"

quit_and_wait
echo "PASS backup_unplugged"
