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

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    echo "X server $DISPLAY: $(xdpyinfo >/dev/null 2>&1 && echo answers || echo silent)" >&2
    cat "$work/xvfb.log" >&2 2>/dev/null || true
  fi
  exit 1
}

# Starts a private Xvfb and exports DISPLAY. Xvfb's own display choice
# (-displayfd) can race when tests start servers at the same moment, so the
# display is only taken once its lock file names our own server. -noreset:
# otherwise the server resets when the probing client leaves and refuses
# the program that connects in that moment.
start_x() {
  local size="${1:-1920x1080x24}" n xpid
  for attempt in $(seq 20); do
    n=$(( (RANDOM % 400) + 100 ))
    [ -e "/tmp/.X${n}-lock" ] && continue
    Xvfb ":$n" -screen 0 "$size" -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xpid=$!
    for _ in $(seq 100); do
      kill -0 "$xpid" 2>/dev/null || break
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        if [ "$(tr -d ' ' < "/tmp/.X${n}-lock" 2>/dev/null)" = "$xpid" ]; then
          pids+=("$xpid")
          export DISPLAY=":$n"
          return 0
        fi
        break
      fi
      sleep 0.1
    done
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
  done
  cat "$work/xvfb.log" >&2
  fail "could not start a private X server"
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

# Starts the demo camera on a free port (TARVIX_DEMOCAM, or the build's own)
# and points the settings file $1 at it; sets `democam_port`.
start_democam() {
  local settings="$1" bin="${TARVIX_DEMOCAM:-${TARVIX_BUILD_DIR:-}/tools/democam/democam}"
  [ -x "$bin" ] || fail "no demo camera at $bin"
  "$bin" --port 0 >"$work/democam.out" 2>"$work/democam.err" &
  pids+=($!)
  democam_port=""
  for _ in $(seq 50); do
    democam_port=$(sed -n 's/^democam listening on port \([0-9]*\)$/\1/p' "$work/democam.out")
    [ -n "$democam_port" ] && break
    sleep 0.1
  done
  [ -n "$democam_port" ] || fail "the demo camera did not start: $(cat "$work/democam.err")"
  "$bin" --write-config "$settings" --url "http://127.0.0.1:$democam_port/?action=stream" ||
    fail "could not point $settings at the demo camera"
}

# Starts the program in folder $1 (its stderr into $work/app.err) and waits
# for the ID keypad and the main window; sets `app`, `keypad`, `main`, the
# window's place and size `mx` `my` `W` `H`, and `bx` `by`, a point on the
# round record/stop button that shares the top centre.
start_program() {
  "$TARVIX_BIN" --folder "$1" 2>>"$work/app.err" &
  app=$!
  pids+=($app)
  keypad=$(wait_window '^Input ID$') || fail "the ID keypad did not open"
  main=$(wait_window 'Tarvix2\(IPcamera\) Version4\.6') || fail "main window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$main")"  # X Y WIDTH HEIGHT
  mx=$X
  my=$Y
  W=$WIDTH
  H=$HEIGHT
  bx=$((W / 2 - 28))
  by=47
}

# pixel SHOT X Y: the colour of client pixel (X, Y) in screenshot SHOT as
# "r g b"; the shot "now" is taken afresh.
pixel() {
  [ "$1" = now ] && import -window root "$work/now.png" 2>/dev/null
  /usr/bin/convert "$work/$1.png" -format \
    "%[fx:int(255*p{$((mx + $2)),$((my + $3))}.r)] %[fx:int(255*p{$((mx + $2)),$((my + $3))}.g)] %[fx:int(255*p{$((mx + $2)),$((my + $3))}.b)]" info:
}
is_red() { read -r r g b <<<"$(pixel "$@")"; [ "$r" -gt 150 ] && [ "$g" -lt 100 ]; }
is_dark() { read -r r g b <<<"$(pixel "$@")"; [ "$r" -lt 110 ] && [ "$g" -lt 110 ] && [ "$b" -lt 130 ]; }
is_white() { read -r r g b <<<"$(pixel "$@")"; [ "$r" -gt 250 ] && [ "$g" -gt 250 ] && [ "$b" -gt 250 ]; }

# wait_for SECONDS CHECK ARGS...: true as soon as CHECK ARGS succeeds, tried
# ten times a second (a pixel check on "now" takes a fresh screenshot).
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
