#!/usr/bin/env bash
# A session ended by SIGTERM (the desktop logging out) and one ended by
# SIGHUP (the terminal closing), each in the middle of a recording from the
# demo camera: the program keeps the recording as F2 would, ends like Quit
# without a message box, and exits 0. Then the recording has its catalogue
# row, nothing is in the trash, the file is complete (ffprobe reads its
# duration, every frame checks out) and the settings were saved (the ID is
# first in the history).
source "$(dirname "$0")/lib.sh"
: "${TARVIX_CHECK_RECORDING:?TARVIX_CHECK_RECORDING must name the recording checker}"
start_x

prog="$work/prog"
mkdir -p "$prog"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"

# end_recording_by SIGNAL ID: records about three seconds under ID, sends
# SIGNAL and checks the kept recording.
end_recording_by() {
  local signal="$1" id="$2" padded rows file duration
  padded=$(printf '%08d' "$id")
  start_program "$prog"
  start_recording "$id"
  record_for 3
  kill -"$signal" "$app"
  wait_exit "$app" 20 || fail "SIG$signal: exit status $?, expected 0"

  rows=$(catalogue_rows "$prog" "$padded")
  [ "$(grep -c . <<<"$rows")" -eq 1 ] || fail "SIG$signal: catalogue rows of $padded: '$rows'"
  file=$(row_file "$rows")
  [ -f "$file" ] || fail "SIG$signal: the listed file $file is missing"
  [ -z "$(ls -A "$XDG_DATA_HOME/Trash/files" 2>/dev/null)" ] ||
    fail "SIG$signal: the trash holds $(ls "$XDG_DATA_HOME/Trash/files")"
  is_wmv2 "$file" || fail "SIG$signal: not a WMV2 video"
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
  awk -v d="$duration" 'BEGIN { exit !(d >= 2) }' || fail "SIG$signal: duration '$duration'"
  camera_frames "$file" 640 480 "$id" 60 >/dev/null
  grep -q "^ID history:$padded," "$ini" || fail "SIG$signal: settings not saved: $(grep 'ID history' "$ini")"
  echo "SIG$signal: kept $file, ${duration}s"
}

end_recording_by TERM 12345
end_recording_by HUP 23456
[ "$(grep -c '<tvx>' "$prog/Tarvix2list.txt")" -eq 2 ] || fail "catalogue: $(cat "$prog/Tarvix2list.txt")"
echo "PASS sigterm_keeps"
