# Shared helpers of the end-to-end tests: a private X server, a private home
# and runtime folder, and waiting for windows. Source it; it sets `work`.
set -euo pipefail

: "${TARVIX_BIN:?TARVIX_BIN must name the tarvix2 executable}"

work=$(mktemp -d /tmp/tarvix-e2e.XXXXXX)
export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state"
diagnostics_log="$XDG_STATE_HOME/tarvix2/tarvix2.log"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

pids=()
mounts=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # Unmounted before the folder is removed, so that nothing stays mounted
  # (and rm never walks into a live file system).
  for m in "${mounts[@]}"; do as_root umount "$m" 2>/dev/null || as_root umount -l "$m" || true; done
  [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# as_root COMMAND...: runs COMMAND as root (directly, or by passwordless sudo).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi
}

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

# map_clear_key: gives the private server's keyboard a Clear key (in F13's
# place), as keyboards with one have. Without it xdotool maps a spare key for
# each press and takes it back at once, before a busy program has read it.
map_clear_key() {
  xkbcomp -xkb "$DISPLAY" "$work/keymap.xkb" 2>/dev/null || fail "could not read the keymap"
  sed -i 's/key <FK13> {[^}]*}/key <FK13> { [ Clear ] }/' "$work/keymap.xkb"
  grep -qF 'key <FK13> { [ Clear ] }' "$work/keymap.xkb" || fail "no F13 key to make Clear"
  xkbcomp -w 0 "$work/keymap.xkb" "$DISPLAY" 2>/dev/null || fail "could not load the keymap"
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

democam_bin() {
  local bin="${TARVIX_DEMOCAM:-${TARVIX_BUILD_DIR:-}/tools/democam/democam}"
  [ -x "$bin" ] || fail "no demo camera at $bin"
  echo "$bin"
}

# run_democam [PORT [OPTION...]]: starts the demo camera on PORT (a free one
# when 0 or absent) with further democam options; sets `democam_port` and
# `democam_pid`.
run_democam() {
  local bin port="${1:-0}"
  bin=$(democam_bin)
  shift || true
  : >"$work/democam.out"
  "$bin" --port "$port" "$@" >>"$work/democam.out" 2>"$work/democam.err" &
  democam_pid=$!
  pids+=($democam_pid)
  democam_port=""
  for _ in $(seq 50); do
    democam_port=$(sed -n 's/^democam listening on port \([0-9]*\)$/\1/p' "$work/democam.out")
    [ -n "$democam_port" ] && break
    sleep 0.1
  done
  [ -n "$democam_port" ] || fail "the demo camera did not start: $(cat "$work/democam.err")"
}

# point_at_democam SETTINGS PORT: the settings file's camera is the demo
# camera's stream on PORT (whether or not it runs yet).
point_at_democam() {
  "$(democam_bin)" --write-config "$1" --url "http://127.0.0.1:$2/?action=stream" ||
    fail "could not point $1 at the demo camera"
}

# set_setting SETTINGS KEY VALUE: the line of KEY (its text up to and with
# the colon) in the settings file gets VALUE; the file keeps its CR LF.
set_setting() {
  awk -v k="$2" -v v="$3" 'index($0, k) == 1 { printf "%s%s\r\n", k, v; next } { print }' \
    "$1" >"$1.new" && mv "$1.new" "$1"
  grep -qF "$2$3" "$1" || fail "no line $2 in $1"
}

# Starts the demo camera on a free port and points the settings file $1 at
# it; sets `democam_port` and `democam_pid`.
start_democam() {
  run_democam 0
  point_at_democam "$1" "$democam_port"
}

# Prints the number of the picture the demo camera serves now (it answers
# SIGUSR1 within one picture period).
served_frame() {
  local before n=""
  before=$(grep -c '^served ' "$work/democam.out" || true)
  kill -USR1 "$democam_pid"
  for _ in $(seq 50); do
    [ "$(grep -c '^served ' "$work/democam.out" || true)" -gt "$before" ] && break
    sleep 0.02
  done
  n=$(sed -n 's/^served \([0-9]*\)$/\1/p' "$work/democam.out" | tail -n1)
  [ "$(grep -c '^served ' "$work/democam.out" || true)" -gt "$before" ] ||
    fail "the demo camera did not tell its current picture"
  echo "$n"
}

# Starts the program in folder $1 (its stderr into $work/app.err); sets `app`.
launch_program() {
  "$TARVIX_BIN" --folder "$1" 2>>"$work/app.err" &
  app=$!
  pids+=($app)
}

# Waits for the ID keypad and the main window of the running program; sets
# `keypad`, `main`, the window's place and size `mx` `my` `W` `H`, and `bx`
# `by`, a point on the round record/stop button that shares the top centre.
await_main_windows() {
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

# Starts the program in folder $1 and waits for its keypad and main window
# (see launch_program and await_main_windows).
start_program() {
  launch_program "$1"
  await_main_windows
}

# The program's message boxes are captioned "Tarvix2"; waits up to $1
# seconds (default 10) for one and prints its window id.
wait_message_box() {
  wait_window '^Tarvix2$' "${1:-10}"
}
no_message_box() { ! xdotool search --onlyvisible --name '^Tarvix2$' >/dev/null 2>&1; }

# message_text BOX: the text of the program's message box BOX (a window id),
# selected with the keyboard and copied, as an examiner can.
message_text() {
  local bin="${TARVIX_CLIPBOARD_TEXT:-${TARVIX_BUILD_DIR:-}/tests/clipboard_text}"
  [ -x "$bin" ] || fail "no clipboard reader at $bin"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # A click into the text's first line gives it the focus.
  xdotool windowfocus --sync "$1" mousemove $((X + 40)) $((Y + 16)) click 1
  xdotool key ctrl+a ctrl+c
  "$bin"
}

# window_dark_pixels WINDOW X Y W H: how many pixels of the rectangle (its
# client coordinates) of WINDOW are dark (grey under 100) now.
window_dark_pixels() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root "$work/window.png" 2>/dev/null
  /usr/bin/convert "$work/window.png" -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage \
    -colorspace Gray -threshold 39% -negate -format "%[fx:int(mean*w*h+0.5)]" info:
}

# Types ID $1 on the open keypad, starts the capture and waits until the
# stop button shows that the program records.
start_recording() {
  xdotool windowfocus --sync "$keypad" type "$1"
  xdotool key Return  # Start capture
  wait_for 10 is_dark now $bx $by || fail "Recording: the stop button did not appear"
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
# True when the client rectangle (x, y, w, h) holds text (dark pixels) now.
# The first row of a list is at client y 133..153, under its heading; the
# ID list's first row is has_text $((W - 205)) 133 190 20.
has_text() {
  import -window root "$work/screen.png" 2>/dev/null
  local darkest
  darkest=$(/usr/bin/convert "$work/screen.png" -crop "$3x$4+$((mx + $1))+$((my + $2))" +repage \
    -colorspace Gray -format "%[fx:int(255*minima)]" info:)
  [ "$darkest" -lt 100 ]
}
is_white() { read -r r g b <<<"$(pixel "$@")"; [ "$r" -gt 250 ] && [ "$g" -gt 250 ] && [ "$b" -gt 250 ]; }

# picture_place [CAPTURE_W CAPTURE_H]: the picture's client rectangle in
# the main window for that capture size (640 x 480 by default), as the
# window lays it out; sets `px` `py` `pw` `ph`. Needs `W` and `H`.
picture_place() {
  local cw="${1:-640}" ch="${2:-480}" vw vh
  bounded() { local room=$1 extent=$2; [ "$room" -gt "$extent" ] && room=$((extent + (room - extent) / 3)); echo $((room / 12 * 12)); }
  vh=$(bounded $((H - 165)) "$ch")
  vw=$(bounded $((W - 472)) "$cw")
  if [ "$vh" -ge $((vw * ch / cw)) ]; then vh=$((vw * ch / cw)); else vw=$((vh * cw / ch)); fi
  pw=$vw
  ph=$vh
  px=$(((W - pw) / 2))
  py=$(((H - ph - 85) / 2 + 85))
}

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

# colour_share SHOT GEOMETRY COLOUR FUZZ: the share (0..1) of the pixels of
# the screen rectangle GEOMETRY ("WxH+X+Y", client coordinates) in screenshot
# SHOT within FUZZ (e.g. 6%) of COLOUR (e.g. "rgb(200,0,0)"); the shot "now"
# is taken afresh.
colour_share() {
  [ "$1" = now ] && import -window root "$work/now.png" 2>/dev/null
  local w h x y
  IFS='x+' read -r w h x y <<<"$2"
  /usr/bin/convert "$work/$1.png" -crop "${w}x${h}+$((mx + x))+$((my + y))" +repage \
    -fuzz "$4" -fill white -opaque "$3" -fill black +opaque white -colorspace Gray \
    -format "%[fx:mean]" info:
}
# share_above SHOT GEOMETRY COLOUR FUZZ SHARE: true when more than SHARE of
# the rectangle has that colour.
share_above() {
  awk -v a="$(colour_share "$1" "$2" "$3" "$4")" -v b="$5" 'BEGIN { exit !(a > b) }'
}

# The catalogue row(s) of ID $2 (eight digits) in program folder $1, and the
# file of its newest (first listed) row.
catalogue_rows() { grep -a "^$2<tvx>" "$1/Tarvix2list.txt" || true; }
row_file() { local f=${1##*<tvx>}; echo "${f%$'\r'}"; }
row_length() { awk -F'<tvx>' '{ print $3 }' <<<"$1"; }

# Frames ffprobe decodes in video file $1, and that the stream is WMV2.
decoded_frames() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 "$1"
}
is_wmv2() {
  [ "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$1")" = wmv2 ]
}

# length_matches TEXT FRAMES: the catalogue's length text (" 08s", "1m05s",
# whole seconds cut down) is the length of FRAMES frames at 30 per second,
# within one second.
length_matches() {
  local text="$1" frames="$2" minutes secs
  [[ "$text" =~ ^\ ?(([0-9]+)m)?([0-9]+)s$ ]] || return 1
  minutes=${BASH_REMATCH[2]:-0}
  secs=$((minutes * 60 + 10#${BASH_REMATCH[3]}))
  awk -v s="$secs" -v f="$frames" 'BEGIN { d = s - f / 30; exit !(d < 1 && d > -1) }'
}

# camera_frames FILE ...: runs check_recording with the arguments and prints
# "FIRST LAST", the demo camera's frame numbers of the file's first and last
# frames; fails the test when the check fails.
camera_frames() {
  local report
  report=$("$TARVIX_CHECK_RECORDING" "$@") || fail "recording check of $1: $report"
  echo "$report" >&2
  sed -n 's/.*camera frames \([0-9]*\) to \([0-9]*\) .*/\1 \2/p' <<<"$report"
}

sensorsim_bin() {
  local bin="${TARVIX_SENSORSIM:-${TARVIX_BUILD_DIR:-}/tools/sensorsim/sensorsim}"
  [ -x "$bin" ] || fail "no sensor simulator at $bin"
  echo "$bin"
}

# figure_motion FILE: the head figure (the recording's top-left 85 x 85
# pixels) in four pictures a second of FILE; prints "TURNED MOVES": how many
# of them differ from the first picture's figure, and how many differ from
# the one before. A pixel counts as different beyond 25% of its range, so
# that coding noise does not count and a turned wireframe does.
figure_motion() {
  local dir="$work/figure.$RANDOM" turned=0 moves=0 previous="" n
  mkdir -p "$dir"
  ffmpeg -v error -i "$1" -vf "fps=4,crop=85:85:0:0" "$dir/f%04d.png" ||
    fail "ffmpeg could not read the figure of $1"
  local first
  first=$(ls "$dir"/f*.png | head -n1)
  for f in "$dir"/f*.png; do
    n=$(/usr/bin/compare -metric AE -fuzz 25% "$first" "$f" null: 2>&1 || true)
    [ "${n%.*}" -gt 40 ] 2>/dev/null && turned=$((turned + 1))
    if [ -n "$previous" ]; then
      n=$(/usr/bin/compare -metric AE -fuzz 25% "$previous" "$f" null: 2>&1 || true)
      [ "${n%.*}" -gt 40 ] 2>/dev/null && moves=$((moves + 1))
    fi
    previous=$f
  done
  echo "$turned $moves"
}
