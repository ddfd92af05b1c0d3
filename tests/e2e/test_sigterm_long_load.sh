#!/usr/bin/env bash
# A logout while a catalogue of 1,000,000 rows with lone-CR line ends is
# loading: SIGTERM is sent as soon as the main window shows (the load runs
# right after) and the program must end within a few seconds, not after the
# load and the start that follow it. Either the load was stopped (the log
# says so, the catalogue file is byte for byte what it was) or it had
# already ended (the exit saved every row). The seconds from the signal to
# the end are printed; 30 s is only the failure bound.
source "$(dirname "$0")/lib.sh"
start_x

prog="$work/prog"
mkdir -p "$prog/gazou"
ini="$prog/Tarvix2config.ini"
start_democam "$ini"
list="$prog/Tarvix2list.txt"
python3 - "$list" "$prog/gazou" <<'PY'
import sys
out, folder = sys.argv[1], sys.argv[2]
with open(out, "wb") as f:
    for i in range(1_000_000):
        pid = 1 + i % 2000
        day = i // 40
        y, m, d = 2010 + day // 372, day // 31 % 12 + 1, day % 31 + 1
        name = f"{pid:08d}{y:04d}{m:02d}{d:02d}{i % 24:02d}{i % 60:02d}00.wmv"
        f.write(f"{pid:08d}<tvx>{y:04d}-{m:02d}-{d:02d} {i % 24:02d}:{i % 60:02d}<tvx> 10s<tvx>"
                f"<tvx>{folder}/{name}\r".encode())
PY
before=$(md5sum <"$list")

launch_program "$prog"
wait_window 'Tarvix2\(IPcamera\) Version4\.6' 120 >/dev/null || fail "main window did not appear"
sent=$(date +%s.%N)
kill -TERM "$app"
wait_exit "$app" 30 || fail "exit status $? after SIGTERM"
ended=$(date +%s.%N)
seconds=$(echo "$ended - $sent" | bc)

if grep -q "loading stopped by a termination signal" "$diagnostics_log"; then
  [ "$(md5sum <"$list")" = "$before" ] || fail "the stopped load changed the catalogue file"
  how="the load was stopped, the catalogue unchanged"
else
  rows=$(grep -c $'\r$' "$list" || true)
  [ "$rows" -eq 1000000 ] || fail "the load had ended but the exit saved $rows rows"
  how="the load had ended, the exit saved every row"
fi
printf 'SIGTERM during the load: ended after %.2f s (%s)\n' "$seconds" "$how"
