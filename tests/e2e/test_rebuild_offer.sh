#!/usr/bin/env bash
# A program folder whose catalogue was lost: at start the rebuild dialog is
# offered; OK starts the scan, a second OK closes it once the scan is done,
# and the whole list then shows every recording (one of them in a
# subfolder) with its measured length. A Shift-JIS memo written by the
# earlier Windows system comes back byte-identical after a start and exit.
source "$(dirname "$0")/lib.sh"
: "${TARVIX_BUILD_DIR:?TARVIX_BUILD_DIR must name the build folder}"
start_x

prog="$work/prog"
mkdir -p "$prog/gazou/2020"
start_democam "$prog/Tarvix2config.ini"
for name in 0000000120200101000000 2020/0000000220201205101010 0000000320201206090000; do
  ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=30 -t 2 -c:v wmv2 -f asf \
    "$prog/gazou/$name.wmv" || fail "ffmpeg could not make a recording"
done
echo "not a recording" >"$prog/gazou/notes.txt"

list="$prog/Tarvix2list.txt"
launch_program "$prog"
offer=$(wait_window '^Dialog$') || fail "no rebuild offer without a catalogue"
# The dialog takes the keys in order, whenever the scan ends.
xdotool windowfocus --sync "$offer" key Return  # first OK: the scan starts
xdotool windowfocus --sync "$offer" key Return  # second OK: closes when the scan is done
await_main_windows
no_message_box || fail "a message box appeared after the rebuild"

[ "$(grep -c '<tvx>' "$list")" -eq 3 ] || fail "catalogue after the rebuild: $(cat -A "$list")"
for name in 0000000120200101000000 2020/0000000220201205101010 0000000320201206090000; do
  grep -aq "^${name: -22:8}<tvx>.*<tvx> 02s<tvx><tvx>$prog/gazou/$name.wmv"$'\r'"$" "$list" ||
    fail "no row with a measured length for $name: $(cat -A "$list")"
done

leave_keypad_for_review  # no recording: Review
open_all_list
wait_for 5 row_has_text 1 all-list || fail "the whole list shows no recording"
quit_and_wait

# A memo in Shift-JIS, as the Windows system wrote it, survives a run.
sjis=$(printf '眼振あり' | iconv -f UTF-8 -t CP932)
SJIS="$sjis" perl -pi -e 's/^(00000001<tvx>.*?<tvx>.*?<tvx>)(<tvx>)/$1$ENV{SJIS}$2/' "$list"
grep -aqF "$sjis" "$list" || fail "could not put the Shift-JIS memo into the catalogue"
cp "$list" "$work/list.before"
start_program "$prog"
no_message_box || fail "a message box appeared at the start with a Shift-JIS memo"
leave_keypad_for_review
quit_and_wait
cmp "$work/list.before" "$list" || fail "the Shift-JIS line changed: $(cat -A "$list")"
echo "PASS rebuild_offer"
