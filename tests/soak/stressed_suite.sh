#!/usr/bin/env bash
# Runs the README's test command N times in a row (3 by default) while
# stress-ng keeps the machine busy beside it (4 CPU hogs and 2 I/O hogs),
# and prints each run's time, its result and the load average it met. The
# suite must hold on a busy machine: its tests wait for conditions, never
# for a fixed time. Stops at the first failing run. Not part of scripts/test.
#
#   tests/soak/stressed_suite.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
command -v stress-ng >/dev/null || { echo "stressed_suite: stress-ng is not installed" >&2; exit 2; }

stress-ng --cpu 4 --io 2 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null || true' EXIT

for run in $(seq "$runs"); do
  log=$(mktemp --suffix=.stressed_suite.log)
  start=$SECONDS
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  status=0
  scripts/test >"$log" 2>&1 || status=$?
  echo "run $run: rc $status in $((SECONDS - start)) s, load average $load_before at the start," \
    "$(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) at the end; log $log"
  if [ "$status" -ne 0 ]; then
    grep -E "Failed|\*\*\*|FAIL" "$log" | tail -n 20
    exit "$status"
  fi
done
