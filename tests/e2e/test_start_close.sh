#!/usr/bin/env bash
# First run in an empty folder: the settings file appears with the eighteen
# default lines in CR LF, the folder "gazou" is created, and closing the
# program (SIGTERM closes it exactly like the close box) keeps them.
source "$(dirname "$0")/lib.sh"
start_x

prog="$work/prog"
mkdir -p "$prog"
"$TARVIX_BIN" --folder "$prog" &
app=$!
pids+=($app)
wait_window 'Tarvix2\(IPcamera\) Version4\.6' >/dev/null || fail "main window did not appear"
[ -d "$prog/gazou" ] || fail "folder gazou missing while running"

kill -TERM "$app"
wait_exit "$app" 20 || fail "program exit status $?"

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
echo "PASS start_close"
