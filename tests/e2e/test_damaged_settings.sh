#!/usr/bin/env bash
# A settings file whose "Sensor Direction (1-8):" is damaged stops the start
# with the LoadCon message, exit code 0, and leaves the file untouched.
source "$(dirname "$0")/lib.sh"
start_x

prog="$work/prog"
mkdir -p "$prog"
printf '(*)Video Capture FPS:25\r\nSensor Direction (1-8):10\r\n' > "$prog/Tarvix2config.ini"
before=$(md5sum < "$prog/Tarvix2config.ini")

launch_program "$prog"
box=""
for _ in $(seq 200); do
  box=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
if [ -z "$box" ]; then
  kill -0 "$app" 2>/dev/null && echo "program still running" >&2
  xdotool search --pid "$app" >&2 || true
  fail "no message box"
fi
# The box must not be the main window.
name=$(xdotool getwindowname "$box")
[ "$name" != "Tarvix2(IPcamera) Version4.6 - 2020/12/05" ] || fail "the main window opened"
import -window root "$work/screen.png" 2>/dev/null && [ -n "${KEEP_E2E:-}" ] && cp "$work/screen.png" /tmp/damaged.png
xdotool windowfocus --sync "$box" key Return
wait_exit "$app" 20 || fail "exit status was $?, expected 0"

[ "$before" = "$(md5sum < "$prog/Tarvix2config.ini")" ] || fail "settings file was changed"
[ ! -e "$prog/Tarvix2list.txt" ] || fail "catalogue written"
echo "PASS damaged_settings"
