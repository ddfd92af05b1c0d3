#!/usr/bin/env bash
# A camera address with a password, rtsp:// and https:// (both read through
# OpenCV and FFmpeg), at a server on 127.0.0.1 that accepts every connection
# and closes it at once: the program tries the camera again and again while
# the keypad waits. Once the server has seen many attempts, the password is
# nowhere in the program's stderr, stdout or diagnostics log; the log names
# the camera with the password masked; and stderr has fewer lines than there
# were attempts (no line per attempt).
source "$(dirname "$0")/lib.sh"
start_x

# serve_and_close: a server that counts the connections it closed into
# $work/connections; sets `server_port` and `server_pid`.
serve_and_close() {
  : >"$work/connections"
  python3 -u -c '
import os, socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
count = 0
while True:
    connection, _ = server.accept()
    connection.close()
    count += 1
    with open(sys.argv[1] + ".new", "w") as out:
        out.write(str(count))
    os.replace(sys.argv[1] + ".new", sys.argv[1])
' "$work/connections" >"$work/server.out" &
  server_pid=$!
  pids+=($server_pid)
  server_port=""
  wait_for 5 grep -q . "$work/server.out" || fail "the closing server did not start"
  server_port=$(head -n1 "$work/server.out")
}
connections() { cat "$work/connections" 2>/dev/null || echo 0; }
attempts_at_least() { [ "$(connections)" -ge "$1" ]; }

secret="Pw-s3cret-9f"
for scheme in rtsp https; do
  prog="$work/prog-$scheme"
  mkdir -p "$prog"
  serve_and_close
  address="$scheme://clinic:$secret@127.0.0.1:$server_port/stream"
  "$(democam_bin)" --write-config "$prog/Tarvix2config.ini" --url "$address" ||
    fail "$scheme: could not write the settings"
  rm -f "$diagnostics_log"
  PATH="$program_path" "$TARVIX_BIN" --folder "$prog" >"$work/app-$scheme.out" 2>"$work/app-$scheme.err" &
  app=$!
  pids+=($app)
  await_main_windows
  wait_for 120 attempts_at_least 10 ||
    fail "$scheme: the program tried the camera only $(connections) times"
  kill -TERM "$app"
  wait_exit "$app" 20 || fail "$scheme: exit status $?"
  kill "$server_pid"
  tried=$(connections)
  lines=$(wc -l <"$work/app-$scheme.err")
  echo "$scheme: $tried attempts, $lines stderr lines:"
  sed 's/^/  | /' "$work/app-$scheme.err"
  for output in "$work/app-$scheme.err" "$work/app-$scheme.out" "$diagnostics_log"; do
    if grep -aF "$secret" "$output"; then fail "$scheme: the password is in $output"; fi
  done
  grep -aF "camera not opened" "$diagnostics_log" | grep -qaF "$scheme://clinic:***@127.0.0.1" ||
    fail "$scheme: the log does not name the camera with its password masked: $(cat "$diagnostics_log")"
  [ "$lines" -lt "$tried" ] || fail "$scheme: $lines stderr lines for $tried attempts"
done
echo "PASS camera_password"
