#!/usr/bin/env bash
# First run in an empty folder: the settings file appears with the eighteen
# default lines in CR LF and the folder "gazou" is created; closing the
# program with its EXIT button keeps them. A second run is ended by SIGTERM
# while the ID keypad is open: that closes the keypad and then ends the
# program like Quit, which saves the same way.
source "$(dirname "$0")/lib.sh"
start_x

prog="$work/prog"
mkdir -p "$prog"
start_program "$prog"
[ -d "$prog/gazou" ] || fail "folder gazou missing while running"

leave_keypad_for_review  # no ID: the window goes to Review
quit_and_wait

ini="$prog/Tarvix2config.ini"
[ -f "$ini" ] || fail "no settings file"
[ -d "$prog/gazou" ] || fail "no folder gazou"
expected=$(printf '%s\r\n' \
  "(*)Interlace Filter:0" \
  "(*)Video Capture size(x,y):640,480" \
  "(*)Video Capture FPS:30" \
  "GetNewID Dialog Offset(dx,dy):0,0" \
  "COM-PORT:255" \
  "Sensor Mode 0/off 1/Arduino 2/SmartPhone:0" \
  "Sensor Direction (1-8):2" \
  "Camera Number:0" \
  "Sisei 1/supine 2/sit:1" \
  "(*)write ID on-off:1" \
  "(*)write date on-off:1" \
  "ID history:00000111,00000222,00000333,00000444,00000555,00000666,00000777,00000888,00000999,00000123" \
  "FontSize, FontType(0/default 1/MSgothic 2/MSminchou 3/Arial 4/Courier 5/Courier New 6/Times New Roman 7/Helvetica):200,1" \
  "ListAviColumnSizes:120,220,100,500,500" \
  "(*)Antialiasing(set 0 for poor PC) on-off:1" \
  "BackupFolder:" \
  "SaveFolder:" \
  "IPcamera_Address:"; echo x)
expected=${expected%x}
actual=$(cat "$ini"; echo x)
actual=${actual%x}
if [ "$actual" != "$expected" ]; then
  diff <(printf '%s' "$expected" | od -c) <(printf '%s' "$actual" | od -c) | head -20
  fail "settings file differs from the eighteen defaults"
fi
[ ! -e "$ini.tmp" ] || fail "temporary settings file left behind"

rm "$ini"
launch_program "$prog"
wait_window '^Input ID$' >/dev/null || fail "second run: the ID keypad did not open"
kill -TERM "$app"
wait_exit "$app" 20 || fail "second run: exit status $?"
actual=$(cat "$ini"; echo x)
actual=${actual%x}
[ "$actual" = "$expected" ] || fail "second run: settings not saved on SIGTERM"
echo "PASS start_close"
