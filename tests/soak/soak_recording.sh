#!/usr/bin/env bash
# Soak: one long recording from the demo camera at 640 x 480 under a private
# Xvfb, to show that the program's memory stays flat and that a long file
# holds every camera frame. Not part of ctest (it takes more than half an
# hour); run it by hand after changes to the camera, the pipeline or the
# writer:
#
#   tests/soak/soak_recording.sh [BUILD_DIR]      (default: build)
#
# SOAK_MINUTES (default 30) sets the length and SOAK_REPORT_MINUTES
# (default 5) how often the resident memory (VmRSS) is printed. At the end
# the recording is stopped with F2 and checked with check_recording (overlay
# on every frame, camera frame numbers without a gap or a repeat) and
# ffprobe (WMV2, frame count, duration). Exit status 0 when all holds.
build="$(cd "${1:-build}" && pwd)"
export TARVIX_BIN="${TARVIX_BIN:-$build/tarvix2}"
export TARVIX_BUILD_DIR="$build"
export TARVIX_CHECK_RECORDING="${TARVIX_CHECK_RECORDING:-$build/tests/check_recording}"
source "$(dirname "$0")/../e2e/lib.sh"
minutes="${SOAK_MINUTES:-30}"
every="${SOAK_REPORT_MINUTES:-5}"
start_x

prog="$work/prog"
mkdir -p "$prog"
start_democam "$prog/Tarvix2config.ini"
start_program "$prog"

rss() { awk '/^VmRSS:/ { print $2 " " $3 }' "/proc/$app/status"; }
began=$(date +%s)
report_rss() { echo "$(( ($(date +%s) - began) / 60 )) min: VmRSS $(rss)"; }

start_recording 12345
report_rss
for ((m = every; m < minutes; m += every)); do
  sleep $((began + m * 60 - $(date +%s)))
  kill -0 "$app" 2>/dev/null || fail "the program ended during the recording"
  report_rss
done
sleep $((began + minutes * 60 - $(date +%s)))
report_rss
xdotool windowfocus --sync "$main" key F2
wait_for 30 is_red now $bx $by || fail "Review: the record button is not back after F2"
echo "after the stop: VmRSS $(rss)"
xdotool mousemove $((mx + W - 48)) $((my + 57)) click 1  # EXIT
wait_exit "$app" 60 || fail "exit status $?"

file=$(row_file "$(catalogue_rows "$prog" 00012345)")
[ -f "$file" ] || fail "no recording listed: $(cat "$prog/Tarvix2list.txt")"
is_wmv2 "$file" || fail "not a WMV2 video"
frames=$(decoded_frames "$file")
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
echo "ffprobe: $frames frames, duration ${duration}s, $(stat -c %s "$file") bytes"
# The demo camera serves 30 frames a second; a frame lost on the way would
# show in the check below as a gap.
expected=$((minutes * 60 * 30 * 98 / 100))
"$TARVIX_CHECK_RECORDING" "$file" 640 480 12345 "$expected" || fail "the recording check failed"
echo "PASS soak ($minutes min)"
