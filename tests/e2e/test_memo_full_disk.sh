#!/usr/bin/env bash
# A memo written into a recording on a disk too full for the new file
# beside it: the examiner is told that the disk is full (not a bare
# "Fail code"), the recording is byte for byte what it was, no working file
# is left, the list keeps the memo the file has (none), and the log gives
# the errno. The saving folder is a tmpfs a little larger than the
# recording; mounting needs root or passwordless sudo (else exit 77).
if [ "$(id -u)" -eq 0 ] && [ -z "${TARVIX_OWN_MOUNTS:-}" ] &&
  unshare -m --propagation private true 2>/dev/null; then
  TARVIX_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
if ! as_root true 2>/dev/null; then
  echo "SKIP: mounting a tmpfs needs root or passwordless sudo"
  exit 77
fi

name=0000004220210301090503
made="$work/$name.wmv"
"$TARVIX_BUILD_DIR/tests/record_frames" "$made" 90 --size 640x480 --noise >/dev/null ||
  fail "the recording could not be made"
size=$(stat -c %s "$made")
disk="$work/disk"
mkdir -p "$disk"
if ! as_root mount -t tmpfs -o "size=$((size + 4 * 1024 * 1024)),mode=1777" tmpfs "$disk"; then
  echo "SKIP: cannot mount a tmpfs here"
  exit 77
fi
mounts+=("$disk")
big="$disk/$name.wmv"
mv "$made" "$big"
sum=$(md5sum <"$big")

start_x
prog="$work/prog"
mkdir -p "$prog"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"
set_setting "$ini" "SaveFolder:" "$disk"
list="$prog/Tarvix2list.txt"
printf '%s<tvx>%s<tvx> 03s<tvx><tvx>%s\r\n' "${name:0:8}" "${name:8}" "$big" >"$list"

start_program "$prog"
leave_keypad_for_review
open_all_list
select_row 1 all-list at 10%
xdotool key F2
memo=$(wait_window '^set the memo$') || fail "the memo dialog did not open"
xdotool windowfocus --sync "$memo" key ctrl+a type "full disk memo"
xdotool key Return
box=$(wait_message_box) || fail "nothing was said"
text=$(message_text "$box")
grep -qF "the disk is full" <<<"$text" || fail "the message says '$text'"
grep -qF "unchanged" <<<"$text" || fail "the message does not say the memo is unchanged: '$text'"
xdotool windowfocus --sync "$box" key Return
[ "$(md5sum <"$big")" = "$sum" ] || fail "the recording changed"
[ -z "$(ls -A "$disk" | grep -v "^$name.wmv$")" ] || fail "left on the disk: $(ls -A "$disk")"
wait_for 10 grep -aq "<tvx> 03s<tvx><tvx>$big" "$list" || fail "the list's row: $(cat -A "$list")"
grep -aq "full disk memo" "$list" && fail "the list took the memo the file did not"
grep -q "not written.*errno 28" "$diagnostics_log" ||
  fail "the log gives no errno: $(grep memo "$diagnostics_log" | tail -2)"
quit_and_wait
echo "told: $(head -1 <<<"$text")"
echo "PASS memo_full_disk"
