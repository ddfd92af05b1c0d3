#!/usr/bin/env bash
# Start of the program with a large catalogue: seconds from launch to the ID
# keypad, and the memory the program holds once it is up.
#   TARVIX_BIN=build/tarvix2 tests/bench/catalogue_start.sh 100000 1000000
# Prints one line per row count: rows, seconds to the keypad (and the
# processor time used by then), RSS in MB (and the part not shared with
# other programs: RssAnon). LINE_END=lf or LINE_END=cr writes the
# catalogue with those line ends instead of CR LF. PROFILE="perf record -g" with
# STOP_SIGNAL=INT runs the program under a profiler.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
start_x
run_democam 0

# Years of use: 2,000 patients, recordings in time order, measured lengths,
# a memo on one row in three, one row in ten a reference recording.
generate() {
  python3 - "$1" "$2" "${LINE_END:-crlf}" <<'PY'
import random, sys
rows, out = int(sys.argv[1]), sys.argv[2]
end = {"crlf": "\r\n", "lf": "\n", "cr": "\r"}[sys.argv[3]]
random.seed(42)
with open(out, "wb") as f:
    for i in range(rows):
        pid = 90000000 + random.randrange(50) if i % 10 == 0 else random.randrange(2000) + 1
        day = i // 40
        y, m, d = 2010 + day // 372, day // 31 % 12 + 1, day % 31 + 1
        s = random.randrange(600)
        length = f"{s // 60}m{s % 60:02d}s" if s >= 60 else f" {s:02d}s"
        memo = "眼振あり 右向き" if i % 3 == 0 else ""
        name = f"{pid:08d}{y:04d}{m:02d}{d:02d}{i % 24:02d}{i % 60:02d}{i % 60:02d}.wmv"
        line = f"{pid:08d}<tvx>{y:04d}-{m:02d}-{d:02d} {i % 24:02d}:{i % 60:02d}<tvx>{length}<tvx>{memo}<tvx>/home/exam/Tarvix2/gazou/{name}{end}"
        f.write(line.encode("utf-8"))
PY
}

for rows in "$@"; do
  folder="$work/program_$rows"
  mkdir -p "$folder"
  generate "$rows" "$folder/Tarvix2list.txt"
  # A camera that answers at once, so that the figure is the catalogue's.
  point_at_democam "$folder/Tarvix2config.ini" "$democam_port"
  began=$(date +%s.%N)
  ${PROFILE:-} "$TARVIX_BIN" --folder "$folder" 2>>"$work/app.err" &
  app=$!
  pids+=($app)
  wait_window '^Input ID$' 300 >/dev/null || fail "the ID keypad did not open with $rows rows"
  ready=$(date +%s.%N)
  rss=$(awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$app/status")
  # The program's own memory, without the shared libraries' pages (which
  # every program using them shares, and the system can drop and reread).
  anon=$(awk '/^RssAnon/ {print int($2 / 1024)}' "/proc/$app/status")
  # The processor time the program used up to the keypad: on a loaded
  # machine a fairer figure than the wall clock.
  cpu=$(awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$app/stat")
  printf '%8d rows: keypad after %.2f s (%.2f s of processor time), RSS %d MB (%d MB its own)\n' \
    "$rows" "$(echo "$ready - $began" | bc)" "$cpu" "$rss" "$anon"
  # No save at exit, so the next run reads the same generated file.
  kill -${STOP_SIGNAL:-KILL} "$app"
  wait "$app" 2>/dev/null || true
done
