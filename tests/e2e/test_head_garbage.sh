#!/usr/bin/env bash
# A motion board that sends random bytes at the line's full speed after a
# good start: the simulator plays the board into COM5 and, on a signal,
# switches to noise in the middle of a recording. The notice "the motion
# board sends unreadable data" covers the head figure (the time from the
# switch is printed), the port indicator gets its amber frame, and the log
# says so with the count of refused packets. The recorded head figure turns
# with the board before the noise and stands still in the pictures after
# the notice, rather than tumbling with the noise.
source "$(dirname "$0")/lib.sh"
start_x 1920x1080x24

prog="$work/prog"
mkdir -p "$prog" "$work/com"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"
set_setting "$ini" "Sensor Mode 0/off 1/Arduino 2/SmartPhone:" 1
set_setting "$ini" "COM-PORT:" 5
export TARVIX_COM_DEVICE="$work/com/com%d"

amber="rgb(255,160,0)"
# As in test_head_quiet.sh: more than SHARE of the client rectangle is amber.
amber_above() {
  local w h x y share
  IFS='x+' read -r w h x y <<<"$1"
  share=$(/usr/bin/convert "$work/shot.png" -crop "${w}x${h}+$((mx + x))+$((my + y))" +repage \
    -fuzz 8% -fill black +opaque "$amber" -fill white -opaque "$amber" -colorspace Gray \
    -format "%[fx:mean]" info:)
  awk -v a="$share" -v b="$2" 'BEGIN { exit !(a > b) }'
}
shot() { import -window root "$work/shot.png" 2>/dev/null; }
notice_shown() { shot && amber_above "4x70+97+12" 0.9 && amber_above "200x8+$((px + 40))+$((py + 2))" 0.9; }
notice_gone() { shot && ! amber_above "200x8+$((px + 40))+$((py + 2))" 0.9; }
now_ms() { date +%s%3N; }

"$(sensorsim_bin)" --board --link "$work/com/com5" --garbage-on-signal >"$work/sensorsim.out" 2>&1 &
sensor_pid=$!
pids+=($sensor_pid)
wait_for 5 test -L "$work/com/com5" || fail "the simulator made no port: $(cat "$work/sensorsim.out")"

start_program "$prog"
start_recording 7171
wait_for 10 notice_gone || fail "a notice while the board sends good packets"
record_for 3  # good packets: the figure turns

switched=$(now_ms)
kill -USR1 "$sensor_pid"
wait_for 10 notice_shown || fail "no notice while the board sends noise: $(tail -n 5 "$diagnostics_log")"
told=$(now_ms)
echo "notice $((told - switched)) ms after the noise began (screenshots every 100 ms or so)"
[ -n "${TARVIX_E2E_SHOTS:-}" ] && mkdir -p "$TARVIX_E2E_SHOTS" && cp "$work/shot.png" "$TARVIX_E2E_SHOTS/unreadable_board.png"
grep -q "sensorsim: garbage on" "$work/sensorsim.out" || fail "the simulator did not switch to noise"
wait_for 5 grep -q "WARN  head    head input: the motion board on COM5 sends unreadable data ([0-9]* packets refused, none readable for [0-9]*\.[0-9] s); the head figure stands still" "$diagnostics_log" ||
  fail "no log line: $(tail -n 5 "$diagnostics_log")"
grep "sends unreadable data" "$diagnostics_log"
record_for 3  # noise: the figure must stand still
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "Review: the record button is not back after F2"
quit_and_wait
grep -q "sends again" "$diagnostics_log" && fail "the noise was taken for head data again"

file=$(row_file "$(catalogue_rows "$prog" 00007171)")
# The figure (the top-left 85 x 85 pixels) four times a second: the first
# two seconds turn with the board; the last two seconds, all after the
# notice, are one still picture.
dir="$work/figure"
mkdir -p "$dir"
ffmpeg -v error -i "$file" -vf "fps=4,crop=85:85:0:0" "$dir/f%04d.png" || fail "ffmpeg could not read $file"
mapfile -t pictures < <(ls "$dir"/f*.png)
differs() {
  local n
  n=$(/usr/bin/compare -metric AE -fuzz 25% "$1" "$2" null: 2>&1 || true)
  [ "${n%.*}" -gt 40 ] 2>/dev/null
}
count=${#pictures[@]}
[ "$count" -ge 24 ] || fail "only $count figure pictures in $file"
early_moves=0
for i in $(seq 1 8); do differs "${pictures[i - 1]}" "${pictures[i]}" && early_moves=$((early_moves + 1)); done
late_moves=0
last=${pictures[count - 1]}
for i in $(seq $((count - 8)) $((count - 2))); do differs "${pictures[i]}" "$last" && late_moves=$((late_moves + 1)); done
echo "figure: $early_moves of 8 steps move in the first two seconds, $late_moves of 7 pictures differ from the last in the last two"
[ "$early_moves" -ge 4 ] || fail "the figure did not follow the board before the noise ($early_moves)"
[ "$late_moves" -eq 0 ] || fail "the figure moved with the noise ($late_moves)"
echo "PASS head_garbage"
