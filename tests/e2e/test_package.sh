#!/usr/bin/env bash
# The Debian package as a clinic's IT gets it: scripts/package builds it from
# the build tree, dpkg-deb unpacks it into a scratch root (no root install)
# and its file list and control data are checked. The unpacked program is
# then started as the desktop menu starts it: the first start makes
# ~/Tarvix2; the second, pointed at the unpacked demo camera, records 3 s,
# writes a memo through the tag module it finds in ../lib/tarvix2 (ffprobe
# reads it as the file's title) and hands the help page in ../share/tarvix2
# to xdg-open (a stub first on PATH). lintian must find no error; its
# warnings are printed.
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)

"$repo/scripts/package" "$work/deb" >"$work/package.log" 2>&1 ||
  fail "scripts/package: $(tail -n 30 "$work/package.log")"
debs=("$work"/deb/tarvix2_*_amd64.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "${deb##*/}" = "tarvix2_${version}_amd64.deb" ] || fail "package file ${deb##*/} for version $version"
echo "package ${deb##*/}: $(stat -c %s "$deb") bytes"
dpkg-deb -c "$deb"

# The file list: the required parts, and nothing outside the program's
# own folders (e.g. no build or test files).
listing=$(dpkg-deb -c "$deb" | awk '{ print substr($1, 1, 1), $6 }' | sed 's# \./# /#')
entries=$(awk '$1 != "d" { print $2 }' <<<"$listing")
for want in /usr/bin/tarvix2 /usr/bin/tarvix2-democam /usr/lib/tarvix2/libtarvix_tags.so \
  /usr/lib/tarvix2/democam /usr/share/tarvix2/Tarvix2_Help/tarvix.html \
  /usr/share/applications/org.tarvix2.Tarvix2.desktop \
  /usr/share/metainfo/org.tarvix2.Tarvix2.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/tarvix2.svg \
  /usr/share/icons/hicolor/256x256/apps/tarvix2.png \
  /usr/bin/tarvix2-eye /usr/share/man/man1/tarvix2-eye.1.gz \
  /usr/share/man/man1/tarvix2.1.gz /usr/share/man/man1/tarvix2-democam.1.gz \
  /usr/share/doc/tarvix2/copyright /usr/share/doc/tarvix2/changelog.gz; do
  grep -qx "$want" <<<"$entries" || fail "the package lacks $want"
done
stray=$(grep -vE '^/usr/(bin|lib/tarvix2|share/(tarvix2|applications|metainfo|icons/hicolor|man/man1|doc/tarvix2))/' \
  <<<"$entries" || true)
[ -z "$stray" ] || fail "files outside the program's folders: $stray"

# Depends: the linked libraries, found by dpkg-shlibdeps in the program, the
# tag module (TagLib) and the demo camera, and what Qt loads at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for want in libc6 libqt6widgets6 libtag1v5 libopencv-videoio libavformat qt6-qpa-plugins \
  fonts-ipafont-gothic fonts-ipafont-mincho; do
  grep -qE "(^|, )$want[^,]*" <<<"$depends" || fail "Depends lacks $want"
done
# apt resolves them on this Debian 12 (a simulation; nothing is installed).
apt-get install --simulate -q "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt cannot install the package: $(tail -n 20 "$work/apt.log")"

root="$work/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin/tarvix2"
[ "$("$bin" --version)" = "tarvix2 $version" ] || fail "--version says '$("$bin" --version)'"
[ "$(readlink -f "$root/usr/bin/tarvix2-democam")" = "$root/usr/lib/tarvix2/democam" ] ||
  fail "tarvix2-democam does not lead to the demo camera"

# The menu's command line, with the unpacked program for "tarvix2".
read -r -a menu_start <<<"$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.tarvix2.Tarvix2.desktop")"
[ "${menu_start[0]}" = tarvix2 ] || fail "the desktop entry starts '${menu_start[0]}'"
menu_start[0]=$bin
# Help's page goes to xdg-open, which Qt finds on PATH: a stub records it,
# alone on the program's PATH.
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/xdg-open.log" >"$program_path/xdg-open"
chmod +x "$program_path/xdg-open"
# A menu start's current directory means nothing; nothing may land there.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
menu_launch() {
  (cd "$elsewhere" && PATH="$program_path" exec "${menu_start[@]}") 2>>"$work/app.err" &
  app=$!
  pids+=($app)
}

start_x
prog="$HOME/Tarvix2"
[ ! -e "$prog" ] || fail "$prog exists before the first start"
menu_launch
keypad=$(wait_window '^Input ID$') || fail "first start: the ID keypad did not open: $(cat "$work/app.err")"
[ -d "$prog/gazou" ] || fail "the first menu start did not make $prog/gazou"
kill -TERM "$app"
wait_exit "$app" 20 || fail "first start: exit status $?"
[ -f "$prog/Tarvix2config.ini" ] || fail "the first start left no settings in $prog"

export TARVIX_DEMOCAM="$root/usr/bin/tarvix2-democam"
start_democam "$prog/Tarvix2config.ini"
menu_launch
await_main_windows
start_recording 4242
record_for 3
xdotool windowfocus --sync "$main" key F2
wait_for 10 is_red now $bx $by || fail "Review: the record button did not come back after F2"
[ -z "$(ls -A "$elsewhere")" ] || fail "the menu start wrote into its current directory: $(ls -A "$elsewhere")"
recording=$(ls "$prog"/gazou/00004242*.wmv 2>/dev/null) || fail "no recording in $prog/gazou"
wait_for 10 grep -aq "^00004242<tvx>.*<tvx>$recording" "$prog/Tarvix2list.txt" ||
  fail "no catalogue row of the recording"

# Help from the picture's menu ("現ファイルを参照...", separator, "Helpの表示").
with_popup right_click picture
xdotool key Down Down Return
wait_for 10 test -s "$work/xdg-open.log" || fail "Help opened nothing"
[ "$(cat "$work/xdg-open.log")" = "file://$root/usr/share/tarvix2/Tarvix2_Help/tarvix.html" ] ||
  fail "Help opened '$(cat "$work/xdg-open.log")'"
no_message_box || fail "a message box appeared at Help"

# The memo, through the tag module of the unpacked package.
open_all_list
select_row 1 all-list at 5%  # its one row
xdotool key F2
memo=$(wait_window '^set the memo$') || fail "the memo dialog did not open"
xdotool windowfocus --sync "$memo" key ctrl+a type "saccades ok"
xdotool key Return
wait_for 10 grep -aq "<tvx>saccades ok<tvx>$recording" "$prog/Tarvix2list.txt" ||
  fail "the memo is not in the list"
no_message_box || fail "a message box appeared at the memo: the tag module was not found?"
title=$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$recording")
[ "$title" = "saccades ok" ] || fail "the file's title is '$title'"

quit_and_wait

# lintian: no error; the warnings are printed for the record.
lintian_out=$(lintian --fail-on none "$deb" 2>&1) || fail "lintian did not run: $lintian_out"
echo "lintian:"
echo "${lintian_out:-  (nothing)}"
grep -q '^E: ' <<<"$lintian_out" && fail "lintian reports errors"
echo "PASS package"
