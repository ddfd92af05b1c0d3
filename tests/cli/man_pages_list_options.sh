#!/usr/bin/env bash
# Every option a program's --help prints is described in its manual page,
# and --help and --version both answer with exit status 0: a user who reads
# one of them must not be sent looking for an option the other leaves out.
# Arguments: pairs of PROGRAM MANPAGE.
set -uo pipefail
faults=0
while [ $# -ge 2 ]; do
  program=$1 page=$2
  shift 2
  name=$(basename "$page" .1)
  for flag in --help --version; do
    if ! "$program" "$flag" >/dev/null 2>&1; then
      echo "$name $flag did not exit with status 0" >&2
      faults=$((faults + 1))
    fi
  done
  # The page's source spells a dash \- and sets words in \fB...\fR.
  text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
  options=$("$program" --help 2>/dev/null | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
  [ -n "$options" ] || { echo "$name --help names no option" >&2; faults=$((faults + 1)); }
  for option in $options; do
    if ! grep -qE -- "(^|[^a-z-])$option([^a-z0-9-]|$)" <<<"$text"; then
      echo "$name --help prints $option, which its manual page $page does not describe" >&2
      faults=$((faults + 1))
    fi
  done
done
[ "$faults" -eq 0 ] && echo "every option of --help is in the manual pages"
exit $((faults > 0))
