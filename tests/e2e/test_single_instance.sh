#!/usr/bin/env bash
# A second copy started while the first runs says "Now running !" with the
# window title as caption, opens no window and touches no file.
source "$(dirname "$0")/lib.sh"
start_x

first="$work/first"
second="$work/second"
mkdir -p "$first" "$second"
launch_program "$first"
wait_window 'Tarvix2\(IPcamera\) Version4\.6' >/dev/null || fail "first window did not appear"
before=$(cd "$first" && find . -type f -exec md5sum {} + | sort)

PATH="$program_path" "$TARVIX_BIN" --folder "$second" 2>>"$work/app.err" &
copy=$!
pids+=($copy)
# The refusal is a message box captioned with the window title; the first
# copy's window has the same title, so look for a second window.
box=""
for _ in $(seq 200); do
  ids=$(xdotool search --onlyvisible --pid "$copy" 2>/dev/null || true)
  [ -n "$ids" ] && { box=$(echo "$ids" | head -n1); break; }
  sleep 0.1
done
[ -n "$box" ] || fail "the second copy showed no message box"
name=$(xdotool getwindowname "$box")
[ "$name" = "Tarvix2(IPcamera) Version4.6 - 2020/12/05" ] || fail "caption was '$name'"
import -window "$box" "$work/box.png" 2>/dev/null || true
xdotool windowfocus --sync "$box" key Return
wait_exit "$copy" 20 || fail "second copy exit status $?"

[ -z "$(ls -A "$second")" ] || fail "the second copy wrote into its folder: $(ls -A "$second")"
after=$(cd "$first" && find . -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "the first copy's files changed"
kill -0 "$app" || fail "the first copy ended"
echo "PASS single_instance"
