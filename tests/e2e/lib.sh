# Shared helpers of the end-to-end tests: a private X server, a private home
# and runtime folder, and waiting for windows. Source it; it sets `work`.
set -euo pipefail

: "${TARVIX_BIN:?TARVIX_BIN must name the tarvix2 executable}"

work=$(mktemp -d /tmp/tarvix-e2e.XXXXXX)
export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts Xvfb on a free display and exports DISPLAY.
start_x() {
  local size="${1:-1920x1080x24}"
  Xvfb -displayfd 5 -screen 0 "$size" -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Waits until a window whose name matches the regular expression exists;
# prints its id.
wait_window() {
  local pattern="$1" timeout="${2:-20}" id=""
  for _ in $(seq $((timeout * 10))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until process $1 has ended (at most $2 seconds); returns its status.
wait_exit() {
  local pid="$1" timeout="${2:-20}"
  for _ in $(seq $((timeout * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      return $?
    fi
    sleep 0.1
  done
  fail "process $pid did not end within ${timeout}s"
}
