# Shared helpers of the end-to-end tests: a private X server, a private home
# and runtime folder, and waiting for windows. Source it; it sets `work`.
set -euo pipefail

: "${TARVIX_BIN:?TARVIX_BIN must name the tarvix2 executable}"

# The phone's datagrams come to a fixed UDP port (1108), which another test
# running beside this one, or any program of the machine, may hold. A script
# that sets `e2e_private_network` before it sources this file runs in a
# network namespace of its own, with a loopback of its own (the X server,
# the demo camera and the simulator are the test's own, inside it too).
if [ -n "${e2e_private_network:-}" ] && [ -z "${TARVIX_E2E_OWN_NETWORK:-}" ]; then
  e2e_unshare=(unshare -n)
  [ "$(id -u)" -eq 0 ] || e2e_unshare=(unshare -rn)
  if command -v ip >/dev/null && "${e2e_unshare[@]}" true 2>/dev/null; then
    TARVIX_E2E_OWN_NETWORK=1 exec "${e2e_unshare[@]}" \
      bash -c 'ip link set lo up && exec bash "$@"' network "$0" "$@"
  fi
  echo "note: no network namespace here: UDP port 1108 is the machine's" >&2
fi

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

# The program's own world: what the machine has installed or its session
# offers must not change what a test sees. The program's PATH is an empty
# folder of the test's (Help then finds no program to show a page, on a
# machine with a browser as on one without; a test that wants an opener puts
# one into `program_path`), no browser variable, no desktop (which picks a
# desktop's own opener), no session bus, no Qt settings of the user's, and
# the caches in the test's home.
program_path="$work/bin"
mkdir -p "$program_path"
unset BROWSER DEFAULT_BROWSER XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
  DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_DIRS XDG_DATA_DIRS TARVIX_COM_DEVICE
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
while read -r qt_variable; do unset "$qt_variable"; done < <(compgen -e | grep '^QT_' || true)

# Starts the program in folder $1 (its stderr into $work/app.err); sets `app`.
launch_program() {
  PATH="$program_path" "$TARVIX_BIN" --folder "$1" 2>>"$work/app.err" &
  app=$!
  pids+=($app)
}

# Waits for the ID keypad and the main window of the running program; sets
# `keypad`, `main`, the window's place and size `mx` `my` `W` `H`, its
# control places (see load_places), and `bx` `by`, a point on the dark ring
# of the round record/stop button that shares the top centre.
await_main_windows() {
  keypad=$(wait_window '^Input ID$') || fail "the ID keypad did not open"
  main=$(wait_window 'Tarvix2\(IPcamera\) Version4\.6') || fail "main window did not appear"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  mx=$X
  my=$Y
  W=$WIDTH
  H=$HEIGHT
  load_places
  local x y w h
  read -r x y w h <<<"${places[record]}"
  bx=$((x + 14))
  by=$((y + 42))
}

# load_places [CAPTURE_W CAPTURE_H]: the control rectangles of the main
# window (client size W x H) for that capture size (640 x 480 by default),
# from the program's own layout code; fills `places` (name -> "X Y W H")
# and sets the picture's rectangle `px` `py` `pw` `ph`.
declare -A places
load_places() {
  local bin="${TARVIX_WINDOW_PLACES:-${TARVIX_BUILD_DIR:-}/tests/window_places}" name x y w h
  [ -x "$bin" ] || fail "no window_places at $bin"
  places=()
  while read -r name x y w h; do places[$name]="$x $y $w $h"; done < <("$bin" "$W" "$H" "$@")
  [ -n "${places[quit]:-}" ] || fail "window_places told no places for $W x $H"
  read -r px py pw ph <<<"${places[picture]}"
}

# The lists' heading and row heights (measured): Qt's style with the private X
# server's fonts draws them (the window's layout gives only the lists'
# rectangles).
list_heading_height=35
list_row_height=30
list_frame=4

# rect_of TARGET...: the client rectangle "X Y W H" of a place: a control's
# name (see tests/helpers/window_places.cpp: quit, record, all-list-button,
# picture, ...) or "row N of LIST" (the Nth row, 1 the first, of id-list,
# reference-list or all-list).
rect_of() {
  if [ "$1" = row ]; then
    [ "$#" -eq 4 ] && [ "$3" = of ] || fail "rect_of: not 'row N of LIST': $*"
    local x y w h
    read -r x y w h <<<"${places[$4]:-}"
    [ -n "$x" ] || fail "rect_of: no list $4"
    # Inside the list's frame, whose lines are dark.
    echo "$((x + list_frame)) $((y + list_heading_height + ($2 - 1) * list_row_height))" \
      "$((w - 2 * list_frame)) $list_row_height"
  else
    [ "$#" -eq 1 ] && [ -n "${places[$1]:-}" ] || fail "rect_of: no place $*"
    echo "${places[$1]}"
  fi
}

# point_of TARGET... [at SHARE%]: the client point at the middle of the
# place, or SHARE percent of its width from its left edge.
point_of() {
  local share=50 rect x y w h
  if [ "$#" -ge 3 ] && [ "${*: -2:1}" = at ]; then
    share=${*: -1}
    share=${share%\%}
    set -- "${@:1:$#-2}"
  fi
  rect=$(rect_of "$@") || return 1  # an unknown place ends the test here
  read -r x y w h <<<"$rect"
  echo "$((x + w * share / 100)) $((y + h / 2))"
}

# click TARGET... [at SHARE%], right_click ...: a click of the left (right)
# button on a place (see point_of), e.g. `click quit`, `click row 1 of
# id-list at 25%`. Two clicks at one place within the double-click interval
# are a double-click: a test that means two single clicks on a row clicks it
# at two places.
click_button() {
  local button=$1 point x y
  shift
  point=$(point_of "$@")  # an unknown place ends the test here
  read -r x y <<<"$point"
  xdotool mousemove $((mx + x)) $((my + y)) click "$button"
}
click() { click_button 1 "$@"; }
right_click() { click_button 3 "$@"; }

# quit_and_wait [CONTEXT]: EXIT (Quit), and the program ends with status 0
# (CONTEXT begins the failure's message).
quit_and_wait() {
  click quit
  local status=0
  wait_exit "$app" 20 || status=$?
  [ "$status" -eq 0 ] || fail "${1:+$1: }exit status $status after Quit"
}

# The program's visible windows; with_popup COMMAND...: runs COMMAND (a
# click that opens a popup menu) and waits until the popup is on screen.
visible_windows() { { xdotool search --onlyvisible --pid "$app" 2>/dev/null || true; } | wc -l; }
more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }
with_popup() {
  local before
  before=$(visible_windows)
  "$@"
  wait_for 5 more_windows_than "$before" || fail "no popup menu opened after $*"
}

# window_gone PATTERN: no visible window's name matches PATTERN.
window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# leave_keypad_for_review: Escape on the start keypad (no recording), and
# waits until it is gone, so that clicks meant for the main window reach it.
leave_keypad_for_review() {
  xdotool windowfocus --sync "$keypad" key Escape
  wait_for 10 window_gone '^Input ID$' || fail "Escape did not close the ID keypad"
}

# The whole list covers the window: the picture's middle is the list's
# white (a picture, live or empty, never is), and the record button is gone.
shows_all_list() {
  local x y
  read -r x y <<<"$(point_of picture)"
  is_white now "$x" "$y" && ! is_red now "$bx" "$by"
}
# open_all_list: the whole-list button, and waits until the list shows.
open_all_list() {
  click all-list-button
  wait_for 10 shows_all_list || fail "the whole list did not open"
}

# row_selected N LIST: row N of LIST is drawn in the selected rows' colour
# (the share of the row in it, the lists' white first made black so that it
# never counts, as it would in colour_share).
row_selected() {
  local x y w h share
  read -r x y w h <<<"$(rect_of row "$1" of "$2")"
  import -window root "$work/rows.png" 2>/dev/null
  share=$(/usr/bin/convert "$work/rows.png" -crop "${w}x${h}+$((mx + x))+$((my + y))" +repage \
    -fill black -opaque white -fuzz 8% -fill white -opaque "rgb(48,140,198)" \
    -fuzz 0 -fill black +opaque white -colorspace Gray -format "%[fx:mean]" info:)
  awk -v s="$share" 'BEGIN { exit !(s > 0.3) }'
}
# select_row N LIST [at SHARE%]: a click on the row, and waits until it is
# drawn selected.
select_row() {
  click row "$1" of "$2" "${@:3}"
  wait_for 5 row_selected "$1" "$2" || fail "row $1 of $2 is not drawn selected after a click"
}

# row_has_text N LIST: row N of LIST shows text now.
row_has_text() {
  local x y w h
  read -r x y w h <<<"$(rect_of row "$1" of "$2")"
  has_text "$x" "$y" "$w" "$h"
}
row_empty() { ! row_has_text "$@"; }

# Starts the program in folder $1 and waits for its keypad and main window
# (see launch_program and await_main_windows).
start_program() {
  launch_program "$1"
  await_main_windows
}

# log_lines PATTERN: how many lines of the diagnostics log hold PATTERN
# (an extended regular expression); log_grew PATTERN N: more than N do.
log_lines() { grep -cE "$1" "$diagnostics_log" 2>/dev/null || true; }
log_grew() { [ "$(log_lines "$1")" -gt "$2" ]; }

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

# record_for SECONDS: lets the recording run that long. A fixed time on
# purpose: the length of the recording is what the test is about (or what
# it needs to have frames to check), not a state to wait for.
record_for() { sleep "$1"; }

# pixel SHOT X Y: the colour of client pixel (X, Y) in screenshot SHOT as
# "r g b"; the shot "now" is taken afresh.
pixel() {
  [ "$1" = now ] && import -window root "$work/now.png" 2>/dev/null
  /usr/bin/convert "$work/$1.png" -format \
    "%[fx:int(255*p{$((mx + $2)),$((my + $3))}.r)] %[fx:int(255*p{$((mx + $2)),$((my + $3))}.g)] %[fx:int(255*p{$((mx + $2)),$((my + $3))}.b)]" info:
}
is_red() { read -r r g b <<<"$(pixel "$@")"; [ "$r" -gt 150 ] && [ "$g" -lt 100 ]; }
is_dark() { read -r r g b <<<"$(pixel "$@")"; [ "$r" -lt 110 ] && [ "$g" -lt 110 ] && [ "$b" -lt 130 ]; }
# True when the client rectangle (x, y, w, h) holds text (dark pixels) now
# (a list's row: row_has_text).
has_text() {
  import -window root "$work/screen.png" 2>/dev/null
  local darkest
  darkest=$(/usr/bin/convert "$work/screen.png" -crop "$3x$4+$((mx + $1))+$((my + $2))" +repage \
    -colorspace Gray -format "%[fx:int(255*minima)]" info:)
  [ "$darkest" -lt 100 ]
}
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
# The head track beside recording $1 (NAME.head.csv for NAME.wmv).
track_of() { echo "${1%.*}.head.csv"; }
# track_covers FILE: its track has the header and one row per decoded frame,
# numbered from 0, each a whole row of a known source.
track_covers() {
  local track frames
  track=$(track_of "$1")
  frames=$(decoded_frames "$1")
  [ -f "$track" ] || return 1
  [ "$(head -n 1 "$track")" = "frame,time_s,source,posture,w,x,y,z" ] || return 1
  awk -F, -v n="$frames" 'NR > 1 { if ($1 != NR - 2 || NF != 8 || $3 !~ /^(board|phone|preset|none)$/ || $4 !~ /^(supine|seated)$/) bad = 1; rows++ }
    END { exit !(!bad && rows == n) }' "$track"
}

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
