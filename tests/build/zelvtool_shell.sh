#!/usr/bin/env bash
# zelvtool link and ls: a link made by the tool is read back by the tool and by the outside
# parser of the link format; a folder is listed through the shell.
set -u
tool="$1"; root="$2"; build="$3"
run() { "$root/scripts/wine-run" "$@" 2>&1 | tr -d '\r'; }
work="$build/sample-shell"; rm -rf "$work"; mkdir -p "$work/Sub"
echo hello >"$work/note.txt"
w="$(winepath -w "$work")"
rc=0
out="$(run "$tool" link "$w\\note.lnk" "$w\\note.txt" "--big \"two words\"")"
echo "$out" | grep -q '^created ' || { echo "link: [$out]"; rc=1; }
out="$(run "$tool" link "$w\\note.lnk")"
echo "$out" | grep -qi "^target: .*note.txt$" || { echo "link read: [$out]"; rc=1; }
echo "$out" | grep -q '^arguments: --big "two words"$' || { echo "link args: [$out]"; rc=1; }
/usr/bin/python3 -c "
import sys; sys.path.insert(0, '$root/tests/build')
from shell_outside import parse_link
l = parse_link(open('$work/note.lnk', 'rb').read())
assert l.get('args') == '--big \"two words\"', l
assert l.get('base', '').lower().endswith('note.txt') or any(b'note.txt' in i for i in l['idlist_names']), l
" || { echo "outside parser disagrees"; rc=1; }
out="$(run "$tool" link "$w\\note.txt")"; code=$?
echo "$out" | grep -q 'not a readable shell link' || { echo "plain file as link: [$out]"; rc=1; }
out="$(run "$tool" ls "$w")"
echo "$out" | grep -q '^d--  Sub  \[Sub\]$' || { echo "ls folder: [$out]"; rc=1; }
echo "$out" | grep -q '  \[note.txt\]$' || { echo "ls file: [$out]"; rc=1; }
echo "$out" | grep -q '^-l-  .*\[note.lnk\]$' || { echo "ls link: [$out]"; rc=1; }
echo "$out" | grep -q '^3 items$' || { echo "ls count: [$out]"; rc=1; }
out="$(run "$tool" ls "$w\\missing")"
echo "$out" | grep -q 'cannot open' || { echo "ls missing: [$out]"; rc=1; }
rm -rf "$work"
exit $rc
