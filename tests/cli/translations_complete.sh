#!/usr/bin/env bash
# Every text of the program's own that the window can show has its Japanese
# translation: lupdate reads the sources afresh into a copy of the .ts file,
# and any message it finds without a translation (a text added or changed
# since the file was translated) fails the test, named.
# Arguments: LUPDATE TS_FILE INCLUDE_ROOT SOURCE...
set -euo pipefail
lupdate=$1 ts=$2 src=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/check.ts"
"$lupdate" -silent -no-obsolete -locations none -tr-function-alias QT_TR_NOOP+=TARVIX_ADDED_TEXT \
  -I "$src" "$@" -ts "$work/check.ts" 2>"$work/lupdate.err" || { cat "$work/lupdate.err" >&2; exit 1; }
missing=$(python3 - "$work/check.ts" <<'PY'
import sys, xml.etree.ElementTree as ET
for m in ET.parse(sys.argv[1]).getroot().iter('message'):
    t = m.find('translation')
    if t is None or t.get('type') == 'unfinished' or not (t.text or '').strip():
        print('  ' + m.find('source').text.replace('\n', ' '))
PY
)
if [ -n "$missing" ]; then
  echo "$(basename "$ts") has no translation of:" >&2
  echo "$missing" >&2
  echo "(cmake --build build --target update_translations, then translate them)" >&2
  exit 1
fi
echo "every text of the program's own has its translation in $(basename "$ts")"
